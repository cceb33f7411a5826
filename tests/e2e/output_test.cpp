// The printer (Alt-H), the text copy (Alt-F) and the help box (F1), on both
// builds, with the failures a disk or a printer can bring.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "image.h"
#include "views.h"

namespace e2e {
namespace {

// Opens the printer question, the text copy question or the help box over a known page, answers
// it, and checks what comes out and what the screen returns to. A finished or refused job brings
// the page back at the line it was on, while a failed write ends the program with a message after
// the question. The tests mostly share one small document with awkward records in it. Many then
// type a digit, because whether it opens the page prompt tells which state the viewer was left in.
const std::string kPrinterQuestion = "Printer ready? <y/n>: ";
const std::string kCopyQuestion = "This will \"Clone\" a Text Copy of the file.  Do you wish to continue?";
const std::string kWriteError = "DOS Write Error.\r\n";

std::vector<std::string> shortLines() {
    std::vector<std::string> lines = numberedLines(60);
    lines[0] = "\t\t\t\t  January 7";
    lines[3] = std::string("\t \0Book  1", 10);
    return lines;
}

// The question over a cleared page area, the status bar kept.
void expectQuestion(const Checkpoint& c, int column, const std::string& question) {
    // Cleared cells hold character 0, not a blank, which is why both the indent before the
    // question and the rest of each row are zeros. The attribute is fixed at 1Fh, so this helper
    // suits the colour set-up only.
    for (int r = 0; r < 24; ++r) {
        std::string text = r == 10 ? std::string(column, '\0') + question : "";
        EXPECT_EQ(c.text[r], row(text, '\0')) << c.name << ": row " << r;
        EXPECT_EQ(c.attrs[r], attrRow(0x1F)) << c.name << ": attributes of row " << r;
    }
    expectStatusBar(c);
    EXPECT_FALSE(c.cursorVisible) << c.name;
}

TEST(Printer, AltHAnsweredYesPrintsTheStreamAndBringsThePageBack) {
    const std::vector<std::string> lines = shortLines();
    for (uint8_t yes : {uint8_t('y'), uint8_t('Y')}) {
        Scenario s = handMade(lines);
        s.then(extended(scan::Down)).then(extended(scan::AltH)).then(checkpoint("question"))
            .then(key(yes)).then(checkpoint("printed")).then(key('2')).then(checkpoint("prompt"));
        Outcome o = runScenario(s);
        expectSameRuns(o);
        expectQuestion(at(o.dos, "question"), 29, kPrinterQuestion);
        const Checkpoint& printed = at(o.dos, "printed");
        // The printer receives the same bytes a text copy would hold, with TABs expanded and no
        // form feeds at the end. This differs from the /h run, which sends the records as stored
        // and adds two.
        EXPECT_EQ(printed.printer, textCopy(documentOf(lines)));
        expectPage(printed, lines, 1);
        EXPECT_EQ(at(o.dos, "prompt").text[24].substr(44, 7), " Page: ") << "a digit opens the prompt again";
    }
}

TEST(Printer, AnyOtherAnswerOnlyBringsThePageBack) {
    const std::vector<std::string> lines = shortLines();
    struct Case {
        const char* what;
        Step answer;
    } cases[] = {
        {"n", key('n')},         {"Enter", key(kEnter)},       {"ESC", key(kEsc)},
        {"right button", click(1)}, {"PgDn", extended(scan::PgDn)}, {"left button", click(0)},
        {"F1", extended(scan::F1)}, {"scan code 59h", extended(0x59)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scenario s = handMade(lines);
        s.then(extended(scan::Down)).then(extended(scan::AltH)).then(c.answer).then(checkpoint("after"))
            .then(key('3')).then(checkpoint("digit"));
        Outcome o = runScenario(s);
        expectSameRuns(o);
        const Checkpoint& after = at(o.dos, "after");
        EXPECT_EQ(after.printer, "");
        EXPECT_EQ(after.stop, sim::Stop::Waiting);
        expectPage(after, lines, 1);
        EXPECT_EQ(at(o.dos, "digit").text[24].substr(44, 7), " Page: ");
    }
}

TEST(Printer, AFailingPrinterEndsWithTheMessageAfterTheQuestion) {
    Scenario s = handMade(shortLines());
    s.config.printerFailAfter = 200;
    s.then(extended(scan::AltH)).then(key('y'));
    Outcome o = runScenario(s);
    expectSameRuns(o);
    const Checkpoint& end = at(o.dos, "end");
    EXPECT_LE(end.printer.size(), 200u);
    // The question takes columns 29 to 50 and the 16 visible characters of the message follow at
    // once. Two untouched zero cells complete the 40 compared; the CR LF moves the cursor and
    // draws nothing.
    EXPECT_EQ(end.text[10].substr(29, 40), kPrinterQuestion + kWriteError.substr(0, 16) + std::string(2, '\0'));
    EXPECT_EQ(end.stdoutBytes, kPrinterQuestion + kWriteError);
    EXPECT_TRUE(end.cursorVisible);
    EXPECT_EQ(end.border, 1) << "nothing else put back";
    EXPECT_EQ(end.exitCode, 0);
}

TEST(TextCopy, YesWritesTheStoredNameOverAnOlderFileOnceAndAgain) {
    const std::vector<std::string> lines = shortLines();
    Scenario s = handMade(lines);
    // The older file is filled with one letter, so any of its bytes left behind after the copy
    // would break the comparison.
    s.existingFiles["DAY07.TXT"] = std::string(5000, 'o');
    s.then(extended(scan::AltF)).then(checkpoint("question")).then(key('y')).then(checkpoint("first"))
        .then(extended(scan::AltF)).then(key('Y')).then(checkpoint("second"));
    Outcome o = runScenario(s);
    expectSameRuns(o);
    expectQuestion(at(o.dos, "question"), 5, kCopyQuestion);
    // The whole map is compared, so a second file under another name would fail as well. The copy
    // made with Y must equal the first one, not be added to it.
    const std::map<std::string, std::string> copy = {{"DAY07.TXT", textCopy(documentOf(lines))}};
    EXPECT_EQ(at(o.dos, "first").files, copy);
    EXPECT_EQ(at(o.dos, "second").files, copy);
    expectPage(at(o.dos, "second"), lines, 0);
}

// Unlike the printer question, this one passes an answer other than yes on to the viewer: ESC ends
// the program and PgDn turns the page from 0 to 24. No file may appear in either case.
TEST(TextCopy, OtherAnswersAreHandedBackAsTheyCame) {
    const std::vector<std::string> lines = shortLines();
    Scenario esc = handMade(lines);
    esc.then(extended(scan::AltF)).then(key(kEsc));
    Outcome e = runScenario(esc);
    expectSameRuns(e);
    expectEscEnd(at(e.dos, "end"));
    EXPECT_TRUE(at(e.dos, "end").files.empty());

    Scenario s = handMade(lines);
    // After a handed-back answer the first digit only repaints the page, and the second one opens
    // the prompt. The ESC that follows closes that prompt and not the program, since the steps
    // after it still find it running.
    s.then(extended(scan::AltF)).then(extended(scan::PgDn)).then(checkpoint("moved"))
        .then(key('4')).then(checkpoint("digit repaints")).then(key('2')).then(checkpoint("digit prompts"))
        .then(key(kEsc)).then(extended(scan::AltF)).then(key('n')).then(checkpoint("n"));
    Outcome o = runScenario(s);
    expectSameRuns(o);
    expectPage(at(o.dos, "moved"), lines, 24);
    expectPage(at(o.dos, "digit repaints"), lines, 24);
    expectStatusBar(at(o.dos, "digit repaints"));
    EXPECT_EQ(at(o.dos, "digit prompts").text[24].substr(44, 7), " Page: ");
    expectPage(at(o.dos, "n"), lines, 24);
    EXPECT_TRUE(at(o.dos, "n").files.empty());
}

// The source text of a day, read back out of its text copy: the title, then
// per chapter "Book n" and its verses "n text", continuation lines joined.
std::string sourceFromCopy(const std::string& copy) {
    std::istringstream in(copy);
    std::string line, out;
    bool first = true;
    while (std::getline(in, line)) {
        // getline has removed the LF, so a well-formed line must still end in CR. Reading stops at
        // the first one that does not.
        if (line.empty() || line.back() != '\r') {
            ADD_FAILURE() << "a line without CR LF";
            break;
        }
        line.pop_back();
        // The column of the first non-blank character tells the kinds of line apart: 34 for the
        // title, 11 for a verse and 10 for a continuation.
        size_t text = line.find_first_not_of(' ');
        if (first) {
            EXPECT_EQ(text, 34u) << "title: four TABs and two blanks";
            out += line.substr(text) + "\n";
            first = false;
        } else if (line == " ") {
            // Blank records are dropped, and the heading branch writes its own empty line. This
            // test has to come before the look at column 9, which a line of one blank does not
            // have.
            continue;
        } else if (line[9] == '\0') {
            // A heading is known by the zero byte at column 9, after the eight blanks of the TAB
            // and one more. Its text starts at column 10.
            std::string heading = line.substr(10);
            // Keeps the first word and what follows the last blank, so the wide gap in "Book  1"
            // shrinks to "Book 1".
            out += "\n" + heading.substr(0, heading.find(' ')) + " " + heading.substr(heading.find_last_of(' ') + 1) + "\n";
        } else if (text == 11) {
            // The source has no full stop after the verse number: "3. And so" goes back to "3 And
            // so".
            size_t dot = line.find(". ", text);
            out += line.substr(text, dot - text) + " " + line.substr(dot + 2) + "\n";
        } else {
            EXPECT_EQ(text, 10u) << line;
            // Turns the newline that closed the previous line into a blank, so "3 And so" and "it
            // was" become one line again.
            out.back() = ' ';
            out += line.substr(text) + "\n";
        }
    }
    return out;
}

// The name is built with a fixed 0 before the number, so it fits days 1 to 9. A file that cannot
// be opened gives an empty text, and the comparison in the caller then fails.
std::string readSource(int day) {
    std::ifstream in(std::string(SOURCE_DIR "/documents/DAY0") + std::to_string(day) + ".txt");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(TextCopy, Day06IsItsSourceTextLineByLine) {
    Scenario s = shipped(6);
    s.then(extended(scan::AltF)).then(key('y')).then(checkpoint("copied"));
    Outcome o = runScenario(s);
    expectSameRuns(o);
    const auto& files = at(o.dos, "copied").files;
    // Stops the test here if the file is absent, because the lookup that follows would throw.
    ASSERT_EQ(files.count("DAY06.TXT"), 1u);
    const std::string& copy = files.at("DAY06.TXT");
    EXPECT_EQ(copy, textCopy(shippedDocument(6)));
    // An independent check: textCopy uses the same stored document as the viewer, while this goes
    // back to the text the document was made from.
    EXPECT_EQ(sourceFromCopy(copy), readSource(6));
}

TEST(TextCopy, FailuresEndWithTheMessageAndNeverLookFinished) {
    const std::vector<std::string> lines = shortLines();
    const std::string whole = textCopy(documentOf(lines));
    struct Case {
        const char* what;
        // Sets up one failure in the scenario's own configuration, before the run starts.
        void (*arm)(sim::Config&);
        bool fileMade;
    } cases[] = {
        {"the disk fills", [](sim::Config& c) { c.diskFreeBytes = 300; }, true},
        {"the create is refused", [](sim::Config& c) { c.refuseCreate = true; }, false},
        {"the close fails", [](sim::Config& c) { c.refuseClose = true; }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scenario s = handMade(lines);
        c.arm(s.config);
        s.then(extended(scan::AltF)).then(key('y'));
        Outcome o = runScenario(s);
        expectSameRuns(o);
        const Checkpoint& end = at(o.dos, "end");
        EXPECT_EQ(end.stdoutBytes, kCopyQuestion + kWriteError);
        // The question fills columns 5 to 72, which leaves seven cells for "DOS Wri"; the other
        // nine characters land on the next row.
        EXPECT_EQ(end.text[10].substr(5), kCopyQuestion + "DOS Wri");  // the console wraps it
        EXPECT_EQ(end.text[11].substr(0, 9), "te Error.");
        EXPECT_TRUE(end.cursorVisible);
        EXPECT_EQ(end.exitCode, 0);
        // A refused create leaves no file. A full disk or a failed close leaves one behind, and on
        // the full disk it must be shorter than the whole copy.
        EXPECT_EQ(end.files.count("DAY07.TXT"), c.fileMade ? 1u : 0u);
        if (c.fileMade && std::string(c.what) == "the disk fills") EXPECT_LT(end.files.at("DAY07.TXT").size(), whole.size());
    }
}

std::string helpLine(int line) {
    std::vector<uint8_t> viewer = viewerImage();
    return std::string(viewer.begin() + kHelpBoxOffset + line * 41, viewer.begin() + kHelpBoxOffset + line * 41 + 39);
}

TEST(HelpBox, DrawsTheFramedKeysOverThePageUntilEsc) {
    const std::vector<std::string> lines = records(shippedDocument(6));
    struct Case {
        sim::Adapter adapter;
        uint8_t box, page;
    } cases[] = {{sim::Adapter::Vga, 0x07, 0x1F}, {sim::Adapter::VgaMono, 0x0F, 0x07}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box == 0x07 ? "colour" : "monochrome");
        Scenario s = shipped();
        s.config.adapter = c.adapter;
        s.then(extended(scan::PgDn)).then(extended(scan::F1)).then(checkpoint("box"));
        Outcome o = runScenario(s);
        expectSameRuns(o);
        const Checkpoint& box = at(o.dos, "box");
        for (int r = 0; r < 24; ++r) {
            std::string page = row(expandTabs(lines[24 + r]), '\0');
            // Cells covered by the record have the page attribute, and those behind its end 1Fh on
            // both adapters. With 50 characters of text, columns 41 to 49 have the first and 50 to
            // 79 the second. The added full row keeps the cut below in range even for an empty
            // record.
            std::string pageAttrs = std::string(expandTabs(lines[24 + r]).size(), char(c.page)) + attrRow(0x1F);
            if (r <= 16) {
                // The box is 41 columns wide and 17 rows high: 16 rows of help text padded with
                // two blanks, then an empty one. To the right of it the page must still show.
                std::string inBox = r < 16 ? helpLine(r) + "  " : std::string(41, ' ');
                EXPECT_EQ(box.text[r], inBox + page.substr(41)) << "row " << r;
                EXPECT_EQ(box.attrs[r], std::string(41, char(c.box)) + pageAttrs.substr(41, 39)) << "row " << r;
            } else {
                EXPECT_EQ(box.text[r], page) << "row " << r;
            }
        }
        expectStatusBar(box, false, c.page);
        EXPECT_FALSE(box.cursorVisible);
        EXPECT_EQ(box.cursorRow, 16);
        EXPECT_EQ(box.cursorCol, 0);
    }
}

TEST(HelpBox, KeysAreLostWhileItShowsAndAnyLowByte1BhClosesIt) {
    const std::vector<std::string> lines = records(shippedDocument(6));
    size_t hit = 1;
    while (expandTabs(lines[hit]).find("the") == std::string::npos) ++hit;
    const size_t top = hit / 24 * 24;
    // Both buttons in one poll: the left button's PgDn first, lost in the
    // box, then the right button's 001Bh closes it.
    const std::vector<std::vector<Step>> closes = {
        {key(kEsc)}, {click(1)}, {extended(0x1B)}, {withoutRun(click(0)), click(1)}};
    for (const std::vector<Step>& close : closes) {
        Scenario s = shipped();
        s.then(key('f')).then(type("the")).then(key(kEnter)).then(extended(scan::F1)).then(checkpoint("box"))
            .then({extended(scan::PgDn), key('x'), key('5'), extended(scan::F1), extended(scan::AltF), click(0),
                   move(0, 30), extended(scan::End), key('f')})
            .then(checkpoint("still"))
            .then(close).then(checkpoint("closed")).then(key('2')).then(checkpoint("digit"));
        Outcome o = runScenario(s);
        expectSameRuns(o);
        const Checkpoint& box = at(o.dos, "box");
        const Checkpoint& still = at(o.dos, "still");
        EXPECT_EQ(still.text, box.text);
        EXPECT_EQ(still.attrs, box.attrs);
        EXPECT_TRUE(still.files.empty());
        EXPECT_EQ(still.stop, sim::Stop::Waiting);
        expectPage(at(o.dos, "closed"), lines, top);  // the highlight of the find has gone
        EXPECT_EQ(at(o.dos, "digit").text[24].substr(44, 7), " Page: ");
    }
}

}  // namespace
}  // namespace e2e
