// "~/X{...}": a command run with the whole screen handed to it.
#include "output/run_command.h"

#include <gtest/gtest.h>

#include "support/command_cases.h"
#include "support/scenario.h"

namespace selfdoc::testing {
namespace {

std::string documentWithCommand(const std::string& commandLine) {
    return numberedLines(30) + commandLine + "\n" + numberedLines(30);
}

TEST(RunCommand, TheTailCarriesSwitchTextAndCrWithTheirCount) {
    const auto text = documentOf("{dir ~1F *.txt}rest\n").text;
    // Position 1 is just past the opening brace; the closing one ends the command, so "rest" stays
    // out.
    const auto tail = output::buildCommandTail(text, 1);
    ASSERT_TRUE(tail);
    // "/C " gives 3 and the command 13. The CR follows at index 16 and is not counted.
    EXPECT_EQ(tail->count, 3 + 13);
    EXPECT_EQ(std::string(tail->bytes.begin(), tail->bytes.begin() + 17), "/C dir ~1F *.txt\r");
    EXPECT_EQ(tail->commandText(), "dir ~1F *.txt");

    const auto empty = output::buildCommandTail(documentOf("{}\n").text, 1);
    EXPECT_EQ(empty->count, 3);
    EXPECT_EQ(std::string(empty->bytes.begin(), empty->bytes.begin() + 4), "/C \r");

    // Without a closing brace the command ends with its line, and no line end gets into it.
    const auto unclosed = output::buildCommandTail(documentOf("{ver\n").text, 1);
    EXPECT_EQ(unclosed->commandText(), "ver");

    const std::string longest(output::CommandTail::textLimit, 'a');
    EXPECT_TRUE(output::buildCommandTail(documentOf("{" + longest + "}\n").text, 1));
    // One character over the limit gives no tail at all, rather than a command cut short.
    EXPECT_FALSE(output::buildCommandTail(documentOf("{" + longest + "a}\n").text, 1));
}

TEST(RunCommand, BlanksTheScreenRunsTheCommandAndWaitsForAKey) {
    Scenario s(documentWithCommand("menu ~/X{echo ~hi}after"));
    s.run({keys::pageDown()});  // line 31 comes into view
    EXPECT_EQ(s.machine.commandsRun(), (std::vector<std::string>{"echo ~hi"}));
    // The loop stops before row 24, which this test leaves open.
    for (int row = 0; row < 24; ++row) {
        EXPECT_EQ(s.attributes(row), "1F*80") << row;
    }
    EXPECT_EQ(s.row(0), padded(""));
    EXPECT_EQ(s.row(1), padded("Press any key to continue......."));
    // The message is 32 characters long, so the cursor rests right behind it.
    EXPECT_EQ(s.cursor(), (platform::CursorPosition{1, 32}));

    Scenario after(documentWithCommand("menu ~/X{echo ~hi}after"));
    after.run({keys::pageDown(), keys::esc()});  // the wait takes the Esc, then the top shows
    // An exit code here would mean that the Esc had also reached the viewer and ended it.
    EXPECT_FALSE(after.machine.exitCode());
    EXPECT_EQ(after.state().view.topLine, 0);
    EXPECT_EQ(after.row(1), padded("line 1"));
}

// Refused, failed and run commands, on either path: the message where the cursor is, or the
// view straight back.
TEST(RunCommand, EveryCommandCaseEndsAsARunDoes) {
    const std::string continueRow = padded("Press any key to continue.......");
    for (const CommandCase& c : commandCases()) {
        Scenario s(commandDocument(c.line));
        if (!c.startable) {
            s.machine.refuseCommands();
        }
        std::vector<platform::Key> pressed = {keys::pageDown()};
        if (c.directVideo) {
            pressed.insert(pressed.begin(), keys::character('s'));
        }
        s.run(pressed);
        EXPECT_EQ(s.machine.commandsRun().size(), c.commandsRun) << c.name;
        if (c.messageRow) {
            EXPECT_EQ(s.row(*c.messageRow), continueRow) << c.name;
            EXPECT_EQ(s.attributes(*c.messageRow), "1F*80") << c.name;
        } else {
            EXPECT_EQ(s.state().view.topLine, 0) << c.name;  // straight back to the top
            for (int row = 0; row < platform::screenRows; ++row) {
                EXPECT_NE(s.row(row), continueRow) << c.name;
            }
        }
    }
}

// The viewer's own gate: the command is not handed to the machine, and the blue screen names
// it and says how to allow it, above the continue message.
TEST(RunCommand, ACommandThatIsNotPermittedIsNamedAndNotRun) {
    SKIP_ON_DOS_VIEWER("the packed DOS file runs its commands; only selfdoc view may refuse");
    viewer::ViewerOptions options;
    options.commands = {false, "Allow it."};
    Scenario s(documentOf(documentWithCommand("~/X{touch here}")), 3, options);
    s.run({keys::pageDown()});
    EXPECT_TRUE(s.machine.commandsRun().empty());
    EXPECT_EQ(s.row(0), padded("This document asks to run the command: touch here"));
    EXPECT_EQ(s.row(1), padded("It was not run. Allow it."));
    // The continue message is on row 1 after a run; here the two lines of the notice push it down
    // to row 3.
    EXPECT_EQ(s.row(3), padded("Press any key to continue......."));
    EXPECT_EQ(s.attributes(0), "1F*80");
}

}  // namespace
}  // namespace selfdoc::testing
