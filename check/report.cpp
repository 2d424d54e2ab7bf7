// Writing findings in the compilers' form, as a label listing, or as JSON.
#include "check/report.h"

#include <cstdio>

#include "platform/cp437.h"

namespace selfdoc::check {
namespace {

std::string place(const std::string& file, int line, int column) {
    std::string text = file;
    if (line > 0) {
        text += ":" + std::to_string(line);
        if (column > 0) {
            text += ":" + std::to_string(column);
        }
    }
    return text;
}

// A marker's label can be the line-end byte itself, which is named in words because its glyph
// would tell the reader nothing.
std::string labelName(std::uint8_t label) {
    if (label == '\r' || label == '\n') {
        return "the line end";
    }
    return "\"" + platform::cp437::glyphUtf8(label) + "\"";
}

// Gives, for example, "F3, 2 of 4": the second press of F3 from the top reaches this marker, and
// four markers carry its label.
std::string ordinalOf(const LabelMarker& marker) {
    if (marker.functionKey == 0) {
        return "no key reaches it";
    }
    return "F" + std::to_string(marker.functionKey) + ", " + std::to_string(marker.rank) + " of " +
           std::to_string(marker.markersOfLabel);
}

std::string jsonString(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        // Where char is signed, the bytes of a UTF-8 glyph are negative and would pass the test
        // for control characters below; as unsigned they are copied unchanged.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// Writes a member without the braces around it, which writeJson supplies.
void writeJsonFindings(std::ostream& out, const Findings& findings) {
    out << "\"findings\":[";
    for (std::size_t i = 0; i < findings.size(); ++i) {
        const Finding& f = findings[i];
        out << (i == 0 ? "" : ",") << "{\"line\":" << f.line << ",\"column\":" << f.column
            << ",\"severity\":" << jsonString(severityName(f.severity))
            << ",\"message\":" << jsonString(f.message) << ",\"name\":" << jsonString(f.name)
            << "}";
    }
    out << "]";
}

// Starts with a comma, so it must follow writeJsonFindings inside the same object.
void writeJsonLabels(std::ostream& out, const std::vector<LabelMarker>& labels) {
    out << ",\"labels\":[";
    for (std::size_t i = 0; i < labels.size(); ++i) {
        const LabelMarker& m = labels[i];
        // Markers count line and offset from 0 while findings already count from 1, hence the
        // additions here and in writeLabels.
        out << (i == 0 ? "" : ",") << "{\"line\":" << m.line + 1 << ",\"column\":" << m.offset + 1
            << ",\"label\":" << jsonString(platform::cp437::glyphUtf8(m.label)) << ",\"key\":"
            << (m.functionKey == 0 ? "null" : jsonString("F" + std::to_string(m.functionKey)))
            << ",\"rank\":" << m.rank << "}";
    }
    out << "]";
}

}  // namespace

std::string severityName(Severity severity) {
    switch (severity) {
        case Severity::Note:
            return "note";
        case Severity::Warning:
            return "warning";
        case Severity::Error:
            break;
    }
    // Error leaves the switch to end here, so every path returns a string.
    return "error";
}

void writeFindings(std::ostream& out, const FileReport& report) {
    for (const Finding& f : report.findings) {
        out << place(report.file, f.line, f.column) << ": " << severityName(f.severity) << ": "
            << f.message << " [" << f.name << "]\n";
    }
}

void writeLabels(std::ostream& out, const FileReport& report) {
    for (const LabelMarker& marker : report.labels) {
        out << place(report.file, marker.line + 1, static_cast<int>(marker.offset) + 1)
            << ": label " << labelName(marker.label) << " (" << ordinalOf(marker) << ")\n";
    }
}

// Without withLabels the "labels" member is missing rather than empty, so a consumer can tell "not
// asked for" from "no markers".
void writeJson(std::ostream& out, const std::vector<FileReport>& reports, bool withLabels) {
    out << "{\"files\":[";
    for (std::size_t i = 0; i < reports.size(); ++i) {
        out << (i == 0 ? "" : ",") << "{\"file\":" << jsonString(reports[i].file) << ",";
        writeJsonFindings(out, reports[i].findings);
        if (withLabels) {
            writeJsonLabels(out, reports[i].labels);
        }
        out << "}";
    }
    out << "]}\n";
}

}  // namespace selfdoc::check
