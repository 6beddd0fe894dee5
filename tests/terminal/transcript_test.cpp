/*
 * Drives a Console over a device that collects transcript text, and compares the result with what
 * a reader of a pipe should receive. Printing reaches the device as finished rows, clears and
 * waits; the Transcript answers with the text to add, and finish adds the row the cursor is on.
 * Text already written cannot be taken back, so the later tests check how a row that changes
 * between two waits is continued, held back or repeated.
 */
#include "terminal/transcript.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "console/console.h"

namespace quorvel {
namespace {

// A console device that writes the transcript into a string; every wait
// also records the transcript so far, as a reader of the pipe would see it.
class TranscriptRecorder : public ConsoleDevice {
 public:
  explicit TranscriptRecorder(std::vector<Key> keys = {}) : keys_(keys.begin(), keys.end()) {}

  // The pending text is added before the snapshot and before a key is taken, so a prompt is
  // recorded even when no key is left. An empty queue reports the end of input, which Console
  // turns into RunEnded.
  Key waitKey(const Screen& screen) override {
    text += transcript_.beforeWait(screen);
    atWaits.push_back(text);
    if (keys_.empty()) {
      return Key::endOfInput();
    }
    const Key key = keys_.front();
    keys_.pop_front();
    return key;
  }
  void bell() override {}
  void rowFinished(const Screen& screen, int row) override { text += transcript_.rowFinished(screen, row); }
  void screenCleared() override { text += transcript_.screenCleared(); }
  void finish(const Screen& screen) override { text += transcript_.finish(screen); }

  std::string text;
  std::vector<std::string> atWaits;

 private:
  Transcript transcript_;
  std::deque<Key> keys_;
};

// A clear gives a form feed and a line end. F8 and E6 are the code page 437 bytes for the degree
// and micro signs, and come out as the UTF-8 pairs C2 B0 and C2 B5.
TEST(Transcript, WritesFinishedRowsWithoutTrailingBlanksAndAFormFeedPerClear) {
  TranscriptRecorder device;
  Console console(device);
  console.clearScreen();
  console.printText("Phase 120\xF8   ", Ending::EndLine);
  console.printText("", Ending::EndLine);
  console.printText("0.039 \xE6T", Ending::EndLine);
  console.clearScreen();
  console.printText("again", Ending::NoBreak);
  console.finish();
  EXPECT_EQ(device.text, "\f\nPhase 120\xC2\xB0\n\n0.039 \xC2\xB5T\n\f\nagain\n");
}

TEST(Transcript, WritesAWrappedRowWhenTheCursorLeavesIt) {
  TranscriptRecorder device;
  Console console(device);
  console.clearScreen();
  console.printText(std::string(80, 'a') + "bc", Ending::NoBreak);
  console.finish();
  EXPECT_EQ(device.text, "\f\n" + std::string(80, 'a') + "\nbc\n");
}

// The blank after the question mark is kept at the wait, so the reply adds just 80f and a line
// end.
TEST(Transcript, ShowsThePromptBeforeTheWaitAndOnlyTheRestAfterIt) {
  TranscriptRecorder device({Key::character('8')});
  Console console(device);
  console.clearScreen();
  console.printText(" X Coordinate  :? ", Ending::NoBreak);
  const Key key = console.waitKey();
  console.writeChar(key.ch);
  console.printText("0f", Ending::EndLine);
  console.finish();
  ASSERT_EQ(device.atWaits.size(), 1U);
  EXPECT_EQ(device.atWaits[0], "\f\n X Coordinate  :? ");
  EXPECT_EQ(device.text, "\f\n X Coordinate  :? 80f\n");
}

TEST(Transcript, WritesAnEditedRowAgainWholeOnALineOfItsOwn) {
  TranscriptRecorder device({Key::character('x'), Key::character('x')});
  Console console(device);
  console.clearScreen();
  console.printText("? 81", Ending::NoBreak);
  (void)console.waitKey();
  // The reply is edited: the 1 already out becomes 0.
  console.moveCursor(1, 4);
  // Column 4 holds the 1 of "? 81", so the row no longer begins with what is out and is written
  // whole on a new line.
  console.writeChar('0');
  (void)console.waitKey();
  console.printText("", Ending::EndLine);
  console.finish();
  EXPECT_EQ(device.text, "\f\n? 81\n? 80\n");
}

// At the second wait the row is "? 8", the beginning of what is out, so nothing is added; retyping
// the 1 makes both equal and leaves only the line end.
TEST(Transcript, WritesNothingMoreWhileTheTypingOnlyShrinks) {
  TranscriptRecorder device({Key::character('x'), Key::character('x')});
  Console console(device);
  console.clearScreen();
  console.printText("? 81", Ending::NoBreak);
  (void)console.waitKey();
  console.moveCursor(1, 4);  // Backspace took the 1 back
  console.writeChar(' ');
  console.moveCursor(1, 4);
  (void)console.waitKey();
  console.moveCursor(1, 3);
  console.printText("81", Ending::EndLine);  // and it was typed again
  console.finish();
  EXPECT_EQ(device.text, "\f\n? 81\n");
}

TEST(Transcript, WritesARowFinishedAgainUnchangedOnce) {
  // A reply past column 80, shown anew from its start at each key.
  TranscriptRecorder device({Key::character('x'), Key::character('x')});
  Console console(device);
  console.clearScreen();
  // Two columns of prompt and 78 zeros fill row 1 exactly, so the 1 lands on row 2. Rewriting from
  // column 3 finishes row 1 a second time with the same text, and only the 2 is new.
  const std::string zeros(78, '0');
  console.printText("? " + zeros + "1", Ending::NoBreak);
  (void)console.waitKey();
  console.moveCursor(1, 3);
  for (const char ch : zeros + "12") {
    console.writeChar(static_cast<unsigned char>(ch));
  }
  (void)console.waitKey();
  console.printText("", Ending::EndLine);
  console.finish();
  EXPECT_EQ(device.atWaits.at(1), "\f\n? " + zeros + "\n12");
  EXPECT_EQ(device.text, "\f\n? " + zeros + "\n12\n");
}

TEST(Transcript, HoldsBackBlanksTypedAtTheEndOfARow) {
  TranscriptRecorder device({Key::character('x'), Key::character('x')});
  Console console(device);
  console.clearScreen();
  console.printText("? ", Ending::NoBreak);
  (void)console.waitKey();
  // The blank after the 1 is not out at the second wait: nothing follows it, and a finished row
  // carries no trailing blanks.
  console.printText("1 ", Ending::NoBreak);
  (void)console.waitKey();
  console.printText("", Ending::EndLine);
  console.finish();
  EXPECT_EQ(device.atWaits.at(0), "\f\n? ");
  EXPECT_EQ(device.atWaits.at(1), "\f\n? 1");
  EXPECT_EQ(device.text, "\f\n? 1\n");
}

TEST(Transcript, EndsTheRunWithTheRowTheCursorIsOn) {
  TranscriptRecorder device;
  Console console(device);
  console.clearScreen();
  console.printText(" Press a key:", Ending::NoBreak);
  EXPECT_THROW((void)console.waitKey(), RunEnded);
  console.finish();
  EXPECT_EQ(device.atWaits.at(0), "\f\n Press a key:");
  EXPECT_EQ(device.text, "\f\n Press a key:\n");
}

}  // namespace
}  // namespace quorvel
