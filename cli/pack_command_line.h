// The command lines of pack, unpack, info and convert, whose work pack_command.cpp does: each
// an add-and-run pair, as every command of selfdoc is.
#pragma once

#include <string>

#include "cli/pack_command.h"

namespace CLI {
class App;
}

namespace selfdoc::cli {

struct PackCommandLine {
    PackRequest request;
    std::string encoding = "auto";
    std::string title;   // taken only when given: the default is the file's name
    std::string notice;  // taken only when given
    CLI::App* command = nullptr;
};
void addPackCommand(CLI::App& app, PackCommandLine& line);
int runPackCommand(const PackCommandLine& line);

struct UnpackCommandLine {
    std::string input;
    std::string output;
    bool toUtf8 = false;
    bool force = false;  // replace an existing program, packed document or page
    CLI::App* command = nullptr;
};
void addUnpackCommand(CLI::App& app, UnpackCommandLine& line);
int runUnpackCommand(const UnpackCommandLine& line);

struct InfoCommandLine {
    std::string input;
    bool markdown = false;
    CLI::App* command = nullptr;
};
void addInfoCommand(CLI::App& app, InfoCommandLine& line);
int runInfoCommand(const InfoCommandLine& line);

// selfdoc convert: a Markdown file into the markup text an author can go on with by hand.
struct ConvertCommandLine {
    std::string input;
    std::string output;
    bool force = false;
    CLI::App* command = nullptr;
};
void addConvertCommand(CLI::App& app, ConvertCommandLine& line);
int runConvertCommand(const ConvertCommandLine& line);

}  // namespace selfdoc::cli
