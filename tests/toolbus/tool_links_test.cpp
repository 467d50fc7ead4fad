// The program with the tools that show the model, end to end against the
// stand-in Relayhub: the project tool shows the executing symbol and gives the
// source directory, the SDL editor carries the breakpoint menu and the
// graphical breakpoints, the MSC editor draws the log, the coverage viewer
// shows the coverage file, and the user interfaces are started.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <sstream>

#include "bus_run.h"

namespace {

using namespace wmtest;

// The two task symbols at which the first and second Next-Symbol of a fresh run stop, in that
// order. Tests that convert paths replace the 16 characters of "/opt/wakeminder/" in these
// strings, so a change of that prefix has to be made there too.
const std::string kTask1 = "#KMTREF(SDL,/opt/wakeminder/Wakeminder/TimeUpdater.spr(1),122(60,20),1,1)";
const std::string kTask2 = "#KMTREF(SDL,/opt/wakeminder/Wakeminder/TimeUpdater.spr(1),125(60,35),1,1)";

using ToolLinksTest = SimulatorOnTcpTest;

// Undoes a backslash before any character; the broker's log escapes a few more.
std::string Unescaped(const std::string& text) {
    // The escapes whose letter differs from the character it stands for. A character that is not
    // in this table stands for itself, so a backslash and a double quote give just the double
    // quote.
    static const std::map<char, char> kLogEscapes = {{'n', '\n'}, {'t', '\t'}, {'r', '\r'}, {'0', '\0'}};
    std::string plain;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A backslash at the very end has nothing after it to undo and is kept as it is.
        if (text[i] != '\\' || i + 1 == text.size()) {
            plain += text[i];
            continue;
        }
        // Stepping over the escaped character here keeps it from being read as the start of
        // another escape: two backslashes and an n give one backslash and an n, not a backslash
        // and a line break.
        const char c = text[++i];
        const auto log = kLogEscapes.find(c);
        plain += log != kLogEscapes.end() ? log->second : c;
    }
    return plain;
}

// The requests that reach a tool the test plays, each answered with the next
// answer ("0" when the answers run out).
std::vector<broker::Frame> AnswerRequests(BusTool& tool, std::size_t count,
                                          const std::vector<std::string>& answers = {}) {
    std::vector<broker::Frame> requests;
    while (requests.size() < count) {
        auto frame = tool.Receive();
        // When nothing arrives the loop ends early. The caller then gets fewer frames than it
        // asked for, and its comparison fails instead of the test hanging.
        if (!frame) break;
        // Taken before the frame is stored, so the first request gets answers[0]. With the answers
        // {"0 1"} and a count of 2, the first request is answered "0 1" and the second "0".
        const std::size_t index = requests.size();
        tool.Answer(*frame, index < answers.size() ? answers[index] : "0");
        requests.push_back(*frame);
    }
    return requests;
}

// Puts each frame on one line so that whole exchanges can be compared: message 6112 with the text
// "0 0" becomes "6112 0 0".
std::vector<std::string> Texts(const std::vector<broker::Frame>& frames) {
    std::vector<std::string> texts;
    for (const broker::Frame& frame : frames) texts.push_back(std::to_string(frame.Message) + " " + TextOf(frame));
    return texts;
}

// The same while the test serves the front end: the requests come while the
// program's prints wait for their answers.
std::future<std::vector<std::string>> AnswerRequestsMeanwhile(BusTool& tool, std::size_t count) {
    // The async policy is needed: a deferred task would start only at get(), while the program is
    // already waiting for the tool's answer. The tool is captured by reference, so it must outlive
    // the future, and the test leaves it alone until get() has returned.
    return std::async(std::launch::async, [&tool, count] { return Texts(AnswerRequests(tool, count)); });
}

TEST_F(ToolLinksTest, TheProjectToolShowsTheExecutingSymbolWithConvertedPaths) {
    // The converted directory holds a double quote, which goes out escaped.
    environment.Set("KMTGRCONVFROMDIR", "/opt/wakeminder/");
    environment.Set("KMTGRCONVTODIR", "/home/u/\"m\"/");
    ASSERT_NO_FATAL_FAILURE(startDrivenRun("peer 5000 5001\n"));
    firstPrompt();
    // The command prints the directories raw, with the inner quotes as they were set. The escaping
    // is seen only in the message to the project tool.
    EXPECT_EQ(command("GR-Conversion -"), "\"/opt/wakeminder/\" = \"/home/u/\"m\"/\"\n\nCommand : ");
    command("Set-GR-Trace 1");
    command("Next-Symbol");
    command("Next-Symbol");
    EXPECT_EQ(command("Show-Next-Symbol"), "\nCommand : ");
    // Builds the expected 5104 text from an unconverted reference: the prefix is swapped for the
    // target directory, whose quotes now carry backslashes, then the whole is quoted and followed
    // by 0. kTask1 thus starts with #KMTREF(SDL,/home/u/\"m\"/Wakeminder/ inside its outer quotes.
    const auto shown = [](const std::string& reference) {
        std::string converted = reference;
        converted.replace(converted.find("/opt/wakeminder/"), 16, "/home/u/\\\"m\\\"/");
        return Logged("\"" + converted + "\" 0");
    };
    // Each step shows the symbol it stops at; Show-Next-Symbol shows it again.
    EXPECT_EQ(dataTo(5001, 5104), (std::vector<std::string>{shown(kTask1), shown(kTask2), shown(kTask2)}));
    EXPECT_TRUE(exitDrivenRun());
}

TEST_F(ToolLinksTest, AFailedShowIsReportedOnceAndNoProjectToolIsNotAsked) {
    // The project tool answers each 5104 with "1", which the program takes as a failure; the other
    // tests here have it answered with success.
    ASSERT_NO_FATAL_FAILURE(startDrivenRun("peer 5000 5001\nanswer 5104 \"1\"\n"));
    firstPrompt();
    command("Next-Symbol");
    EXPECT_EQ(command("Show-Next-Symbol"),
              "Could not show " + kTask1 + ".\nThis message is only given once.\n\nCommand : ");
    EXPECT_EQ(command("Show-Next-Symbol"), "\nCommand : ");
    // Graphical trace is not switched on, so Next-Symbol itself shows nothing and both messages
    // come from the two Show-Next-Symbol commands. The second one still asks the tool; just its
    // failure is no longer reported.
    EXPECT_EQ(dataTo(5001, 5104).size(), 2u);
    EXPECT_TRUE(exitDrivenRun());
}

TEST_F(ToolLinksTest, ALongReferenceGoesOutWhole) {
    // The directory has 12002 characters and takes the place of 16, so the 73 characters of kTask1
    // grow to 12059. With the two quotes and " 0" the text is 12063 long before Text0 is applied,
    // far beyond a usual path buffer.
    const std::string directory = "/" + std::string(12000, 'd') + "/";
    environment.Set("KMTGRCONVFROMDIR", "/opt/wakeminder/");
    environment.Set("KMTGRCONVTODIR", directory);
    ASSERT_NO_FATAL_FAILURE(startDrivenRun("peer 5000 5001\n"));
    firstPrompt();
    command("Next-Symbol");
    EXPECT_EQ(command("Show-Next-Symbol"), "\nCommand : ");
    std::string converted = kTask1;
    converted.replace(converted.find("/opt/wakeminder/"), 16, directory);
    const std::string text = Text0("\"" + converted + "\" 0");
    // The length in the broker's log is enough to show that nothing was cut off, and it keeps
    // 12000 characters out of the pattern.
    EXPECT_TRUE(broker->WaitForLog({"out peer 5001 msg 5104 ", " length " + std::to_string(text.size()) + " "}));
    EXPECT_TRUE(exitDrivenRun());
}

TEST_F(ToolLinksTest, WithoutAProjectToolNothingIsShownAndTheRunGoesOn) {
    // The source directory is not asked for at the first stop either.
    ASSERT_NO_FATAL_FAILURE(startDrivenRun());
    firstPrompt();
    command("Set-GR-Trace 1");
    EXPECT_EQ(command("Show-Next-Symbol"), "\nCommand : ");
    const std::string step = command("Next-Symbol");
    // The textual trace proves that the step was really carried out, so the missing messages below
    // are not due to a program that stood still.
    EXPECT_NE(step.find("*** TRANSITION START"), std::string::npos) << step;
    // 5104 shows a symbol and 5118 asks for the source directory. Neither may appear in the log in
    // either direction, even with graphical trace switched on.
    for (const std::string& line : broker->LogLines()) {
        EXPECT_EQ(line.find(" msg 5104 "), std::string::npos) << line;
        EXPECT_EQ(line.find(" msg 5118 "), std::string::npos) << line;
    }
    EXPECT_TRUE(exitDrivenRun());
}

TEST_F(ToolLinksTest, TheSourceDirectoryBecomesTheWorkingDirectoryAtTheFirstStop) {
    // Its start-up command file runs there.
    const std::string source = scratch.File("source");
    std::filesystem::create_directory(source);
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the program starts and looks for it.
    std::ofstream(source + "/siminit.com") << "Cd -\n";
    // The answer to 5118 is a status and then the directory; 0 means that a directory follows.
    ASSERT_NO_FATAL_FAILURE(startDrivenRun("peer 5000 5001\nanswer 5118 \"0 " + source + "\"\n"));
    // The first output also holds the echo and the result of the start-up file's command, so it is
    // served and compared here in place of firstPrompt(). The simulator's id then has to be kept
    // by hand.
    const Served first = Serve(*frontEnd);
    simulator = first.Simulator;
    EXPECT_EQ(first.Text(), kWelcome + "\nCommand : Cd -\nCurrent working directory : " + source + "\n\nCommand : ");
    EXPECT_EQ(dataTo(5001, 5118), std::vector<std::string>{Logged("0")});
    EXPECT_TRUE(exitDrivenRun());
}

TEST_F(ToolLinksTest, TheEditorsMenuSetsAndRemovesGraphicalBreakpoints) {
    ASSERT_NO_FATAL_FAILURE(startDrivenRun());
    firstPrompt();
    BusTool editor(transport(), *broker);
    // The test itself plays the editor, under type 6000. It joins before Connect-To-Editor is
    // sent, so the program finds an editor that is already running.
    ASSERT_TRUE(editor.Join(6000, kToolId));
    // Sent without waiting for output, since "Editor connected" is printed after the editor's
    // requests have been answered, and this same thread has to answer them first.
    frontEnd->Send(18101, simulator, Text0("Connect-To-Editor\n"));
    const std::string menu = "\"&Breakpoints\"";
    const auto item = [&menu](const std::string& rest) { return "3154 " + menu + " " + rest; };
    // Eight requests in a fixed order: an old menu is removed, the menu is added, five items
    // follow, and 6112 sends the still empty breakpoint list. The last field of an item is the
    // command that comes back in a 26002 when the item is picked, with the symbol's reference in
    // place of %g. The three items with %g have a 1 before the empty string, the two file items a
    // 0.
    EXPECT_EQ(Texts(AnswerRequests(editor, 8)),
              (std::vector<std::string>{
                  "3152 " + menu, "3151 " + menu,
                  item("\"&Set Breakpoint...\" 0 \"Set a breakpoint with a command\" 0 0 1 \"\" 0 26002 "
                       "\"Breakpoint-At %g\""),
                  item("\"Set &Breakpoint\" 0 \"Set a breakpoint\" 0 0 1 \"\" 0 26002 \"Breakpoint-At %g -\""),
                  item("\"&Remove Breakpoint\" 0 \"Remove breakpoints at symbol\" 0 0 1 \"\" 0 26002 "
                       "\"Remove-At %g\""),
                  item("\"S&ave Breakpoints\" 0 \"Save all breakpoints on a file\" 0 0 0 \"\" 0 26002 "
                       "\"Save-Breakpoints breakpoints.com\""),
                  item("\"R&estore Breakpoints\" 0 \"Restore all breakpoints from a file\" 0 0 0 \"\" 0 26002 "
                       "\"Include-File breakpoints.com\""),
                  "6112 0 0"}));
    EXPECT_EQ(Serve(*frontEnd).Text(), "Editor connected\n\nCommand : ");

    // A menu item picked in the editor: the breakpoint is set, and the editor
    // is sent the new list.
    command("Set-Trace 0");
    editor.Send(26002, simulator, Text0("Breakpoint-At " + kTask2 + " -"));
    // Started before the front end is served, because setting the breakpoint makes the program
    // wait for both tools. Serving them one after the other could leave each side waiting.
    auto sent = AnswerRequestsMeanwhile(editor, 1);
    EXPECT_EQ(Serve(*frontEnd).Text(), "\nNew breakpoint at : " + kTask2 +
                                           "\nObject            : Process TimeUpdater\n"
                                           "Symbol type       : TASK\n\nCommand : ");
    // The list is sent whole each time: the count, the quoted references, and a last field that is
    // 0 while the editor stays connected. One breakpoint gives 1, the reference and 0; after the
    // removal it is "0 0".
    EXPECT_EQ(sent.get(), std::vector<std::string>{"6112 1 \"" + kTask2 + "\" 0"});
    EXPECT_EQ(command("Go"), "\nBreakpoint matched at " + kTask2 + "\n\nCommand : ");
    editor.Send(26002, simulator, Text0("Remove-At " + kTask2));
    sent = AnswerRequestsMeanwhile(editor, 1);
    EXPECT_EQ(Serve(*frontEnd).Text(), "\n1 breakpoint removed\n\nCommand : ");
    EXPECT_EQ(sent.get(), std::vector<std::string>{"6112 0 0"});

    // Disconnecting: the editor asks for its menu to be removed.
    frontEnd->Send(18101, simulator, Text0("Disconnect-Editor\n"));
    // The last field of 6112 is now 1, which tells the editor that the connection ends. The 1 in
    // its answer "0 1" is what makes the program send 3152 and take the menu away; the 3152 itself
    // is answered "0".
    EXPECT_EQ(Texts(AnswerRequests(editor, 2, {"0 1"})), (std::vector<std::string>{"6112 0 1", "3152 " + menu}));
    EXPECT_EQ(Serve(*frontEnd).Text(), "Editor disconnected\n\nCommand : ");
    EXPECT_EQ(command("Disconnect-Editor"), "Editor not connected\n\nCommand : ");
    // A menu command from a tool that is no longer the editor is not run; the
    // command line sent after it is.
    editor.Send(26002, simulator, Text0("Exit"));
    editor.Send(18101, simulator, Text0("Now"));
    // A command line in an 18101 is accepted from this tool too. The reply, numbered 100 higher,
    // goes to the sender, while the output of the command goes to the front end.
    ExpectFrame(editor.Receive(), simulator, 18201, Text0("0"));
    EXPECT_EQ(Serve(*frontEnd).Text(), "Now = 0.0000\n\nCommand : ");
    EXPECT_TRUE(exitDrivenRun());
}

TEST_F(ToolLinksTest, TheEndOfTheProgramRemovesTheEditorsMenu) {
    // A "stopped" peer is not running until the broker is asked to start it, so here the program
    // has the editor started. The peer answers "0 1" to each 6112, including the one sent on
    // connecting.
    ASSERT_NO_FATAL_FAILURE(startDrivenRun("peer 6000 6001 stopped\nanswer 6112 \"0 1\"\n"));
    firstPrompt();
    EXPECT_EQ(command("Connect-To-Editor"), "Editor connected\n\nCommand : ");
    EXPECT_EQ(command("Connect-To-Editor"), "Editor already connected\n\nCommand : ");
    EXPECT_TRUE(exitDrivenRun());
    EXPECT_EQ(dataTo(6001, 6112), (std::vector<std::string>{Logged("0 0"), Logged("0 1")}));
    const std::vector<std::string> removals = dataTo(6001, 3152);
    // One removal belongs to the connecting, which clears an old menu first, and the other to the
    // end of the program. The second Connect-To-Editor sends nothing.
    EXPECT_EQ(removals, (std::vector<std::string>{Logged("\"&Breakpoints\""), Logged("\"&Breakpoints\"")}));
}

TEST_F(ToolLinksTest, TheMscEditorDrawsTheStatementsOfTheBatchLog) {
    const std::string commands = "Next-Transition\nNext-Transition\nNext-Transition\nStop-MSC-Log\n";
    // The reference run works without the Relayhub and writes the same three transitions to a
    // file, which the interactive log is then measured against.
    SimulatorProcess batch(scratch, {"-nokmt"}, "batch");
    batch.Type("Start-Batch-MSC-Log 1 " + scratch.File("batch.mpr") + "\n" + commands + "Exit\n");
    ASSERT_EQ(batch.WaitForExit(), 0);
    std::ifstream file(scratch.File("batch.mpr"));
    std::string batchLog{std::istreambuf_iterator<char>(file), {}};
    // The editor has no head line and no end.
    const std::string head = "msc WakeminderTrace; /* #KMTMSCTRACE(2.0) */\n";
    const std::string end = "endmsc;\n";
    // This check has to come first: it proves that the log is at least as long as the head line,
    // which is longer than the end line, so the subtraction in the next check cannot wrap below
    // zero.
    ASSERT_EQ(batchLog.rfind(head, 0), 0u) << batchLog;
    ASSERT_EQ(batchLog.substr(batchLog.size() - end.size()), end);
    batchLog = batchLog.substr(head.size(), batchLog.size() - head.size() - end.size());

    // The numbers in the answers come back later: the 5 from the answer to 7103 names the chart in
    // each 4106, and the 9 from the answer to 4106 names the drawn item in the 4111 after it.
    ASSERT_NO_FATAL_FAILURE(startDrivenRun("peer 7000 7001 stopped\nanswer 7103 \"0 5\"\nanswer 4106 \"0 9\"\n"));
    firstPrompt();
    EXPECT_EQ(command("Start-Interactive-MSC-Log 1"), "Starting MSC...\n\nCommand : ");
    EXPECT_EQ(command("List-MSC-Log"), "Interactive-MSC-Log started\n\nCommand : ");
    std::istringstream lines(commands);
    for (std::string line; std::getline(lines, line);) command(line);
    std::string drawn;
    const std::string open = "5 0 \"";
    const std::string close = "\"";
    for (const std::string& data : dataTo(7001, 4106)) {
        // Two layers of escaping are undone. This one is the broker's log; the one below, applied
        // after the chart number and the quotes are cut off, is the program's own quoting of the
        // statement.
        const std::string text = Unescaped(data.substr(1, data.size() - 2));  // the log's quotes
        ASSERT_EQ(text.rfind(open, 0), 0u) << text;
        // The text ends with the closing quote and a zero byte, hence the extra 1 here and in the
        // cut below.
        ASSERT_EQ(text.substr(text.size() - close.size() - 1), close + '\0') << text;
        // Each message carries one statement without its line break, which is put back to match
        // the lines of the file.
        drawn += Unescaped(text.substr(open.size(), text.size() - open.size() - close.size() - 1)) + "\n";
    }
    EXPECT_EQ(drawn, batchLog);
    EXPECT_EQ(dataTo(7001, 7103), std::vector<std::string>{Logged("16 SimulatorTrace \"\"")});
    EXPECT_EQ(dataTo(7001, 4105), std::vector<std::string>{Logged("5 \"\"")});
    const std::vector<std::string> shown = dataTo(7001, 4111);
    // Each drawn statement is followed by one 4111 about it. Without the popup setting that
    // message ends in "0 0"; the next test shows the shorter form.
    EXPECT_EQ(shown.size(), dataTo(7001, 4106).size());
    EXPECT_EQ(shown.front(), Logged("5 9 0 0"));
    EXPECT_TRUE(exitDrivenRun());
}

TEST_F(ToolLinksTest, ThePopupSettingShowsEachEventAndTheEditorsEndStopsTheLog) {
    environment.Set("KMTMSCTRACEPOPUP", "1");
    ASSERT_NO_FATAL_FAILURE(startDrivenRun(
        "peer 7000 7001 stopped\nanswer 7103 \"0 5\"\nanswer 4106 \"0 9\"\non received 3160 do send 3003\n"));
    firstPrompt();
    EXPECT_EQ(command("Start-Interactive-MSC-Log 0"), "Starting MSC...\n\nCommand : ");
    command("Next-Transition");
    const std::vector<std::string> shown = dataTo(7001, 4111);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front(), Logged("5 9"));
    // Asked again, the editor's window is raised; then the editor ends.
    EXPECT_EQ(command("Start-Interactive-MSC-Log"), "MSC-Log already started\n\nCommand : ");
    // This print follows no command of its own, so it is received and answered by hand. It has to
    // be taken before the next command, whose output would otherwise be mixed up with it.
    const auto print = frontEnd->Receive();
    ASSERT_TRUE(print);
    EXPECT_EQ(TextOf(*print), "\nMSC-Log stopped since the connected MSCE has stopped.\n");
    frontEnd->Answer(*print);
    EXPECT_EQ(command("List-MSC-Log"), "No MSC-Log started\n\nCommand : ");
    EXPECT_TRUE(exitDrivenRun());
}

TEST_F(ToolLinksTest, TheCoverageViewerShowsTheCoverageFile) {
    // The viewer's file is written to the directory in TEMP, so the test points it to its scratch
    // directory and can find the file there.
    environment.Set("TEMP", scratch.Path());
    ASSERT_NO_FATAL_FAILURE(startDrivenRun("peer 11000 11001 stopped\n"));
    firstPrompt();
    command("Next-Transition");
    command("Print-Coverage-Table " + scratch.File("printed.cov"));
    const std::string coverage = command("Show-Coverage-Viewer");
    EXPECT_EQ(coverage.rfind("\nSymbol coverage : ", 0), 0u) << coverage;
    // The 12 characters are two line breaks and the ten of "Command : ". The coverage figure
    // before them is not fixed here.
    EXPECT_EQ(coverage.substr(coverage.size() - 12), "\n\nCommand : ") << coverage;
    // The file name holds the program's id on the bus.
    const std::string file = scratch.File("zazede" + std::to_string(simulator) + ".cov");
    const auto text = [](const std::string& path) {
        std::ifstream in(path);
        return std::string{std::istreambuf_iterator<char>(in), {}};
    };
    EXPECT_EQ(text(file), text(scratch.File("printed.cov")));
    // Two files that cannot be opened both read as empty and would compare equal, so the content
    // is checked as well.
    EXPECT_FALSE(text(file).empty());
    // The second time the running viewer is asked again.
    EXPECT_EQ(command("Show-Coverage-Viewer"), coverage);
    EXPECT_EQ(dataTo(11001, 11101), (std::vector<std::string>{Logged(file), Logged(file)}));
    EXPECT_EQ(dataTo(11001, 11102), (std::vector<std::string>{Logged("SYMBOL"), Logged("SYMBOL")}));
    EXPECT_EQ(dataTo(11001, 11103), (std::vector<std::string>{Logged("0 1"), Logged("0 1")}));
    EXPECT_EQ(dataTo(11001, 3160), (std::vector<std::string>{"\"\"", "\"\""}));
    std::size_t starts = 0;
    // Adds 1 for each line that begins with the start of this peer. Two commands but one start
    // show that the running viewer was used again.
    for (const std::string& line : broker->LogLines()) starts += line.rfind("start peer 11001 ", 0) == 0;
    EXPECT_EQ(starts, 1u);
    EXPECT_TRUE(exitDrivenRun());
}

TEST_F(ToolLinksTest, StartUiAndStartViewdeckAskTheRelayhubToStartThem) {
    // Started by Start-Viewdeck, the front end is told that the program is
    // ready and gets its output from then on; the peer then ends the run.
    startBroker(
        "peer 27000 27001 stopped\n"
        "peer 18000 18001 stopped\non received 18103 \"Viewdeck started\\n\" do send 18101 \"Exit\\n\"\n");
    SimulatorProcess program(scratch, {});
    program.Type("Start-Viewdeck\n");
    ASSERT_TRUE(waitForJoin(program.Pid()));
    EXPECT_EQ(program.WaitForExit(), 0);
    const auto id = std::to_string(program.Pid());
    // The program's own output stops at the prompt where Start-Viewdeck was typed; what is printed
    // after that goes out in 18103 messages, with the prompt split in two.
    EXPECT_EQ(program.Output(), kConnected + kWelcome + "\nCommand : ");
    EXPECT_TRUE(broker->WaitForLog({"msg 1101 sender " + id + " ", Logged("18000 simulator Wakeminder " + id)}));
    EXPECT_EQ(dataTo(18001, 18102), (std::vector<std::string>{Logged("0"), Logged("0")}));
    EXPECT_EQ(dataTo(18001, 18103), (std::vector<std::string>{Logged("Viewdeck started\n"), Logged("\nCommand :"),
                                                              Logged(" "), Logged("Simulation terminated\n")}));

    SimulatorProcess typed(scratch, {}, "typed");
    typed.Type("Start-UI\nStart-UI\nExit\n");
    EXPECT_EQ(typed.WaitForExit(), 0);
    EXPECT_EQ(typed.Output(), kConnected + kWelcome + "\nCommand : Starting UI...\nUI is started\n\nCommand : " +
                                  "Starting UI...\nUI is started\n\nCommand : Simulation terminated\n");
}

TEST_F(ToolLinksTest, ToolsThatDoNotStartAreReported) {
    // The broker gets no script and so has no peer to start, which makes each of the commands
    // below fail in its own way.
    startBroker();
    SimulatorProcess program(scratch, {});
    program.Type(
        "Start-UI\nStart-Viewdeck\nConnect-To-Editor\nDisconnect-Editor\nShow-Coverage-Viewer\n"
        "Start-Interactive-MSC-Log 0\nList-MSC-Log\nExit\n");
    EXPECT_EQ(program.WaitForExit(), 0);
    const std::string output = program.Output();
    const std::string coverage = "\nSymbol coverage : ";
    const std::size_t at = output.find(coverage);
    ASSERT_NE(at, std::string::npos) << output;
    // The six characters of the coverage figure are cut from the output and put into the expected
    // text, so the rest can be compared exactly without fixing the figure.
    const std::string figure = output.substr(at + coverage.size(), 6);
    EXPECT_EQ(output, kConnected + kWelcome + "\nCommand : Starting UI...\nError during start up of UI\n" +
                          "\nCommand : Viewdeck could not be started\n\nCommand : Editor could not be connected\n" +
                          "\nCommand : Editor not connected\n\nCommand : " + coverage + figure +
                          "\n\nUnable to start coverage viewer.\n\nCommand : Starting MSC...\n"
                          "\nCould not start MSC editor.\n\nCommand : No MSC-Log started\n\n"
                          "Command : Simulation terminated\n");
}

TEST_F(ToolLinksTest, HelpIsFoundInTheRelayhubsInstallationDirectory) {
    // Both settings are removed so that a help file can be found only through the directory that
    // the Relayhub reports.
    environment.Unset("KMTPVWHELP");
    environment.Unset("KMTDIR");
    const std::string help = scratch.File("installed/kmt/kmtdir/wini386");
    std::filesystem::create_directories(help);
    // The real help file from beside the program is copied below the reported directory, under
    // kmt/kmtdir/wini386, where the program looks for it.
    std::filesystem::copy_file(std::filesystem::path(SimulatorProgram()).parent_path() / "help_pvw.hlp",
                               help + "/help_pvw.hlp");
    startBroker("install-dir \"" + scratch.File("installed") + "\"\n");
    SimulatorProcess program(scratch, {});
    program.Type("Help Now\nExit\n");
    EXPECT_EQ(program.WaitForExit(), 0);
    EXPECT_EQ(program.Output(), kConnected + kWelcome +
                                    "\nCommand : \nNow\nPrints the current simulation time.\n\n"
                                    "Command : Simulation terminated\n");
}

}  // namespace
