/*
 * Runs the safe file writer on real files in a new temporary folder for each test, then checks
 * what the target holds, its mode and attributes, and which names the folder lists. A failed write
 * comes back from failureOf as its text, so the reason is compared word for word. Signals, a file
 * size limit, a closed descriptor and a change of user are tried in a forked child, which answers
 * by its exit status, while the parent looks at the files it leaves. Two parameterized suites
 * repeat one scenario for several signals and for several changes made between reading a file and
 * replacing it.
 */
#include "files/safe_write.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

// Every file the programs write: whole or not at all, in place of a link's
// target, with the mode it had, and never a temporary file left behind,
// whatever fails and whatever signal comes.

namespace quorvel {
namespace {

namespace fs = std::filesystem;

class SafeWrite : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the real name over the six X's, so it needs a string it may change, and
    // folder_ can be set only after the call.
    std::string pattern = (fs::temp_directory_path() / "safe-write-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
  }
  void TearDown() override {
    // remove_all has to list and change the folder, so the owner's rights are granted first. A
    // subfolder left without write permission is no obstacle as long as it is empty: removing it
    // takes rights on its parent only.
    fs::permissions(folder_, fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(folder_);
  }

  [[nodiscard]] std::string path(const std::string& name) const { return (folder_ / name).string(); }

  // The stream is a temporary that closes at the end of its statement, so the text is in the file
  // before the mode changes. The umask trims the mode of a new file, which is why chmod sets the
  // exact bits afterwards.
  void put(const std::string& name, const std::string& text, mode_t mode = 0644) const {
    std::ofstream(path(name)) << text;
    chmod(path(name).c_str(), mode);
  }

  // A file that cannot be opened reads as an empty string, so a match with some expected text also
  // shows that the file exists.
  [[nodiscard]] std::string read(const std::string& name) const {
    std::ifstream in(path(name));
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // Lists the top level only, hidden names included, so a leftover temporary file shows up even if
  // its name starts with a dot. The order of a directory iterator is unspecified, hence the sort
  // before comparing.
  [[nodiscard]] std::vector<std::string> names() const {
    std::vector<std::string> found;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder_)) {
      found.push_back(entry.path().filename().string());
    }
    std::sort(found.begin(), found.end());
    return found;
  }

  // stat follows links, so for a link this is the mode of its target. The mask drops the file type
  // and keeps the permission bits with setuid, setgid and sticky. A missing file gives 0, from the
  // zeroed struct.
  [[nodiscard]] mode_t modeOf(const std::string& name) const {
    struct stat found {};
    stat(path(name).c_str(), &found);
    return found.st_mode & 07777;
  }

  fs::path folder_;
};

// Catches FileWriteError alone; any other exception passes on to the caller, where it fails the
// test or, in a child, becomes status 98. An empty result means the action went through.
std::string failureOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const FileWriteError& failed) {
    return failed.what();
  }
  return "";
}

TEST_F(SafeWrite, ANewFileGetsTheContentsInPiecesAndTheModeTheUmaskLeaves) {
  // The umask belongs to the whole process, so the old one is kept and put back before the checks.
  const mode_t previous = umask(027);
  writeFileSafely(path("new.svg"), [](FileSink& sink) {
    sink.write("<svg>");
    sink.write(std::string(100000, 'x'));  // more than the buffer holds
    sink.write("</svg>\n");
  });
  umask(previous);
  EXPECT_EQ(read("new.svg"), "<svg>" + std::string(100000, 'x') + "</svg>\n");
  // A new file asks for 0666, and the umask 027 takes away the group's write bit and all bits of
  // the others: 0666 & ~027 = 0640.
  EXPECT_EQ(modeOf("new.svg"), 0640U);
  EXPECT_EQ(names(), std::vector<std::string>{"new.svg"});
}

TEST_F(SafeWrite, AReplacedFileKeepsItsMode) {
  // 0444 has to stay last: put opens the existing file for writing, which a read-only one left by
  // an earlier round would refuse to anyone but root. That round also shows that a target without
  // any write bit is still replaced.
  for (const mode_t mode : {0600U, 0604U, 0640U, 0444U}) {
    put("kept", "old\n", mode);
    writeFileSafely(path("kept"), std::string_view("new\n"));
    EXPECT_EQ(read("kept"), "new\n");
    EXPECT_EQ(modeOf("kept"), mode) << std::oct << mode;
  }
  EXPECT_EQ(names(), std::vector<std::string>{"kept"});
}

TEST_F(SafeWrite, ASymbolicLinkStaysAndItsTargetIsReplaced) {
  fs::create_directory(path("sub"));
  put("sub/target", "old\n", 0600);
  fs::create_symlink("sub/target", path("link"));
  // A relative link is resolved from the folder that holds it, so this one means sub/target.
  // Resolved from the top folder instead, writing through "chain" would make a stray "target"
  // there, which the list of names at the end would show.
  fs::create_symlink("target", path("sub/relative"));
  fs::create_symlink("sub/relative", path("chain"));
  // Points to a file that does not exist yet: writing through it has to create sub/made and leave
  // the link in place.
  fs::create_symlink("sub/made", path("dangling"));
  writeFileSafely(path("link"), std::string_view("through the link\n"));
  EXPECT_TRUE(fs::is_symlink(path("link")));
  EXPECT_EQ(read("sub/target"), "through the link\n");
  EXPECT_EQ(modeOf("sub/target"), 0600U);
  writeFileSafely(path("chain"), std::string_view("through two links\n"));
  EXPECT_TRUE(fs::is_symlink(path("chain")));
  EXPECT_EQ(read("sub/target"), "through two links\n");
  writeFileSafely(path("dangling"), std::string_view("made\n"));
  EXPECT_TRUE(fs::is_symlink(path("dangling")));
  EXPECT_EQ(read("sub/made"), "made\n");
  EXPECT_EQ(names(), (std::vector<std::string>{"chain", "dangling", "link", "sub"}));
}

TEST_F(SafeWrite, WhatCannotBeWrittenIsRefusedBeforehandAndAtTheWriteAlike) {
  fs::create_directory(path("folder"));
  fs::create_symlink("folder", path("link-to-folder"));
  fs::create_symlink("loop", path("loop"));
  // Each target is paired with the exact reason expected. The link to itself ends in ELOOP, and
  // 300 letters are more than the 255 bytes Linux allows in one name. /dev/null could be opened
  // for writing, yet it is refused as a device.
  const std::vector<std::pair<std::string, std::string>> cases{
      {path("folder"), "not a regular file"},
      {path("link-to-folder"), "not a regular file"},
      {"/dev/null", "not a regular file"},
      {path("missing/out"), "No such file or directory"},
      {path("loop"), "Too many levels of symbolic links"},
      {std::string(300, 'n'), "File name too long"},
  };
  for (const auto& [target, reason] : cases) {
    EXPECT_EQ(writeRefusal(target), reason) << target;
    // The init capture gives the lambda an ordinary variable, because capturing a structured
    // binding by name is not allowed before C++20.
    EXPECT_EQ(failureOf([&, written = target] { writeFileSafely(written, std::string_view("x")); }), reason) << target;
  }
  EXPECT_EQ(names(), (std::vector<std::string>{"folder", "link-to-folder", "loop"}));
  EXPECT_TRUE(fs::is_empty(path("folder")));
  // No value means that nothing stands in the way of the write. Asking must not create the target
  // either, so the list of names is checked once more.
  EXPECT_EQ(writeRefusal(path("new")), std::nullopt);
  EXPECT_EQ(names(), (std::vector<std::string>{"folder", "link-to-folder", "loop"})) << "the probe is removed";
}

// Runs `action` in a child process, as another user when this one is root
// (whom no permission stops), and gives its exit status or, as 128 + N,
// the signal N that ended it.
int inChild(const std::function<int()>& action, bool asAnotherUser = false) {
  const pid_t child = fork();
  if (child == 0) {
    // The group goes first, since a process that has given up root may no longer change its group.
    // Without root to begin with, the child stays the same user. Status 99 marks a failed change
    // of user, 98 an exception out of the action, so neither is taken for a result of 0 or 1.
    if (asAnotherUser && geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) {
      _exit(99);
    }
    try {
      // _exit ends the child here, without running exit handlers or flushing output buffers copied
      // from the parent, and keeps it from going on with the remaining tests. An expectation that
      // fails in the child would not count in the parent, so actions answer by number.
      _exit(action());
    } catch (...) {
      _exit(98);
    }
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
}

TEST_F(SafeWrite, AFolderThatCannotBeWrittenIsRefusedBeforehand) {
  fs::create_directory(path("locked"));
  // Without an option argument this sets the permissions exactly, here to 0555, so the owner may
  // not write either and the test also holds when it is not run as root.
  fs::permissions(path("locked"), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                      fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  // mkdtemp makes the folder with mode 0700. The other user has to pass through it to reach
  // "locked"; otherwise the refusal would come from this folder and not from the one under test.
  fs::permissions(folder_, fs::perms::others_read | fs::perms::others_exec, fs::perm_options::add);
  const std::string target = path("locked/out");
  EXPECT_EQ(
      inChild([&] { return writeRefusal(target) == std::optional<std::string>("Permission denied") ? 0 : 1; }, true),
      0);
  EXPECT_TRUE(fs::is_empty(path("locked")));
}

TEST_F(SafeWrite, ContentsThatFailLeaveTheTargetAsItWasAndNoTemporaryFile) {
  put("kept", "old\n");
  // The exception is no FileWriteError, so it has to come through the writer with its own type;
  // failureOf would not catch it.
  EXPECT_THROW(writeFileSafely(path("kept"),
                               [](FileSink& sink) {
                                 sink.write("half");
                                 throw std::runtime_error("the picture failed");
                               }),
               std::runtime_error);
  EXPECT_EQ(read("kept"), "old\n");
  EXPECT_EQ(names(), std::vector<std::string>{"kept"});
}

TEST_F(SafeWrite, AWriteThatFailsSaysWhyAndLeavesNoTemporaryFile) {
  put("kept", "old\n");
  // Past the file size limit a write fails with EFBIG (SIGXFSZ ignored).
  const int status = inChild([&] {
    // The default action of SIGXFSZ would end the child before the failed write could be reported.
    std::signal(SIGXFSZ, SIG_IGN);
    // The text below is 20 bytes long, so at most its first 10 fit and the rest fails. Both the
    // soft and the hard limit are set, and an ordinary user cannot raise the hard one again, so
    // this belongs in a child.
    const rlimit limit{10, 10};
    setrlimit(RLIMIT_FSIZE, &limit);
    const std::string failure =
        failureOf([&] { writeFileSafely(path("kept"), std::string_view("more than ten bytes\n")); });
    return failure == "File too large" ? 0 : 1;
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(read("kept"), "old\n");
  EXPECT_EQ(names(), std::vector<std::string>{"kept"});
}

class SignalDuringAWrite : public SafeWrite, public ::testing::WithParamInterface<int> {};

// The signal comes in the middle of the contents: the program ends by it
// as it would have, and the target keeps its old contents.
TEST_P(SignalDuringAWrite, RemovesTheTemporaryFileAndEndsTheProgramByIt) {
  put("kept", "old\n");
  const int signal = GetParam();
  const int status = inChild([&] {
    writeFileSafely(path("kept"), [&](FileSink& sink) {
      sink.write("half");
      // In a child with a single thread, kill on itself delivers an unblocked signal before it
      // returns, so the temporary file is half written when the signal arrives.
      kill(getpid(), signal);
      sink.write("never");
    });
    // Reached only if the signal did not end the child. The status is then 0 and not, for SIGTERM
    // (15), 128 + 15 = 143.
    return 0;
  });
  EXPECT_EQ(status, 128 + signal);
  EXPECT_EQ(read("kept"), "old\n");
  EXPECT_EQ(names(), std::vector<std::string>{"kept"});
}

// The default action of each of these ends the process; SIGQUIT and SIGXCPU may dump core too,
// which still counts as ended by a signal. Test names take only letters, digits and underscores,
// so the signal's number serves as the name.
INSTANTIATE_TEST_SUITE_P(EndingSignals, SignalDuringAWrite,
                         ::testing::Values(SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGALRM, SIGUSR1, SIGXCPU, SIGPIPE,
                                           SIGRTMIN),
                         [](const auto& info) { return "Signal" + std::to_string(info.param); });

// volatile sig_atomic_t is the type a signal handler may portably write. The child sets its own
// copy after the fork; the parent's stays 0, so the flag has to be checked inside the child.
volatile sig_atomic_t gHandled = 0;
extern "C" void noteSignal(int /*signal*/) { gHandled = 1; }

TEST_F(SafeWrite, TheProgramsOwnHandlerStillRunsAndAWriteItOutlivesFails) {
  put("kept", "old\n");
  const int status = inChild([&] {
    struct sigaction noting {};
    noting.sa_handler = noteSignal;
    sigaction(SIGTERM, &noting, nullptr);
    // The handler returns, so the program lives on past the signal. The write must not pass as
    // complete then: it fails with the text of EINTR, and the old contents stay.
    const std::string failure = failureOf([&] {
      writeFileSafely(path("kept"), [](FileSink& sink) {
        sink.write("half");
        kill(getpid(), SIGTERM);
      });
    });
    struct sigaction after {};
    // With no new action given, sigaction only reports the current one, so this looks at the
    // handler in force after the write without disturbing it.
    sigaction(SIGTERM, nullptr, &after);
    const bool handlerBack = after.sa_handler == noteSignal;
    return gHandled == 1 && failure == "Interrupted system call" && handlerBack ? 0 : 1;
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(read("kept"), "old\n");
  EXPECT_EQ(names(), std::vector<std::string>{"kept"});
}

TEST_F(SafeWrite, AnIgnoredSignalStaysIgnored) {
  const int status = inChild([&] {
    std::signal(SIGHUP, SIG_IGN);
    writeFileSafely(path("out"), [](FileSink& sink) {
      kill(getpid(), SIGHUP);
      sink.write("whole\n");
    });
    // std::signal returns the disposition it replaces, so this one call tells whether SIGHUP was
    // still ignored after the write.
    return std::signal(SIGHUP, SIG_IGN) == SIG_IGN ? 0 : 1;
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(read("out"), "whole\n");
}

TEST_F(SafeWrite, TheTemporaryFileNeverTakesAClosedStandardDescriptor) {
  const int status = inChild([&] {
    // A newly opened file gets the lowest free descriptor, which is now 1. A temporary file left
    // there would receive whatever the program prints to standard output.
    close(STDOUT_FILENO);
    writeFileSafely(path("out"), [](FileSink& sink) { sink.write("file\n"); });
    // Descriptor 1 is still closed: nothing of the file went to it.
    return write(STDOUT_FILENO, "x", 1) < 0 ? 0 : 1;
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(read("out"), "file\n");
}

// The extended attribute `name` of `file`, or nothing.
std::optional<std::string> attributeOf(const std::string& file, const char* name) {
  // A value longer than 256 bytes makes getxattr fail with ERANGE and so reads as absent; the
  // values used in these tests are far shorter.
  std::string value(256, '\0');
  const ssize_t size = getxattr(file.c_str(), name, value.data(), value.size());
  if (size < 0) {
    return std::nullopt;
  }
  // The size may be 0: an attribute with an empty value gives an empty string, which is distinct
  // from no attribute at all.
  value.resize(static_cast<std::size_t>(size));
  return value;
}

TEST_F(SafeWrite, AReplacedFileKeepsItsExtendedAttributes) {
  put("kept", "old\n", 0640);
  const std::string comment = "checked by the line crew";
  // Setting the first attribute doubles as the probe for support, so a file system without user
  // attributes skips the test and does not fail it.
  if (setxattr(path("kept").c_str(), "user.comment", comment.data(), comment.size(), 0) != 0) {
    GTEST_SKIP() << "the temporary folder's file system keeps no user attributes: " << std::strerror(errno);
  }
  const std::string empty;
  // An attribute without a value must survive as well. Comparing the optional with an empty string
  // fails if the attribute was dropped. Support is already proven here, so a failure is an error
  // and no reason to skip.
  ASSERT_EQ(setxattr(path("kept").c_str(), "user.empty", empty.data(), 0, 0), 0);
  writeFileSafely(path("kept"), std::string_view("new\n"));
  EXPECT_EQ(read("kept"), "new\n");
  EXPECT_EQ(attributeOf(path("kept"), "user.comment"), comment);
  EXPECT_EQ(attributeOf(path("kept"), "user.empty"), empty);
  EXPECT_EQ(modeOf("kept"), 0640U);
  EXPECT_EQ(names(), std::vector<std::string>{"kept"});
}

// Attributes the user may not read (those of a file it may only write) do
// not stop the write.
TEST_F(SafeWrite, AFileWithAttributesItMayNotReadIsStillReplaced) {
  put("kept", "old\n", 0640);
  const std::string comment = "private";
  if (setxattr(path("kept").c_str(), "user.comment", comment.data(), comment.size(), 0) != 0) {
    GTEST_SKIP() << "the temporary folder's file system keeps no user attributes: " << std::strerror(errno);
  }
  // With 0200 even the owner may write but not read, and reading a user attribute takes read
  // permission on the file.
  chmod(path("kept").c_str(), 0200);
  // As another user than root, whom no permission stops, owning the file.
  fs::permissions(folder_, fs::perms::all);
  (void)chown(path("kept").c_str(), 65534, 65534);
  const int status = inChild(
      [&] { return failureOf([&] { writeFileSafely(path("kept"), std::string_view("new\n")); }) == "" ? 0 : 1; }, true);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(modeOf("kept"), 0200U);
  // Only now made readable, after the mode has been checked, so that read can open it.
  chmod(path("kept").c_str(), 0600);
  EXPECT_EQ(read("kept"), "new\n");
  EXPECT_EQ(names(), std::vector<std::string>{"kept"});
}

// A POSIX access ACL as the kernel keeps it in system.posix_acl_access: a
// version, then entries of a tag, permissions and an id, by tag and id.
std::string accessAcl(unsigned otherUser) {
  constexpr std::uint32_t kVersion = 2;
  constexpr std::uint32_t kNoId = 0xFFFFFFFF;
  struct Entry {
    std::uint16_t tag;
    std::uint16_t permissions;
    std::uint32_t id;
  };
  const std::vector<Entry> entries{{0x01, 06, kNoId},      // the owner: rw
                                   {0x02, 04, otherUser},  // one more user: r
                                   {0x04, 04, kNoId},      // the group: r
                                   {0x10, 06, kNoId},      // the mask: rw
                                   {0x20, 00, kNoId}};     // others: nothing
  // The fields are appended one by one, so padding in the struct could never get into the value: 4
  // bytes of version and 5 entries of 2 + 2 + 4 bytes make 44. The entries above have to stay
  // sorted by tag, or the kernel refuses the list.
  std::string acl(reinterpret_cast<const char*>(&kVersion), sizeof kVersion);
  for (const Entry& entry : entries) {
    acl.append(reinterpret_cast<const char*>(&entry.tag), sizeof entry.tag);
    acl.append(reinterpret_cast<const char*>(&entry.permissions), sizeof entry.permissions);
    acl.append(reinterpret_cast<const char*>(&entry.id), sizeof entry.id);
  }
  return acl;
}

TEST_F(SafeWrite, AReplacedFileKeepsItsAccessControlList) {
  put("kept", "old\n", 0640);
  // Any id other than the owner's will do for the named user; the account need not exist.
  const std::string acl = accessAcl(getuid() + 1);
  if (setxattr(path("kept").c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) != 0) {
    GTEST_SKIP() << "the temporary folder's file system takes no POSIX ACL: " << std::strerror(errno);
  }
  // put asked for 0640, but with the mask at rw the mode reads 0660. The mode is therefore taken
  // after the list is set and not assumed.
  const mode_t withAcl = modeOf("kept");  // the group bits show the mask
  writeFileSafely(path("kept"), std::string_view("new\n"));
  EXPECT_EQ(read("kept"), "new\n");
  EXPECT_EQ(attributeOf(path("kept"), "system.posix_acl_access"), acl);
  EXPECT_EQ(modeOf("kept"), withAcl);
}

// The longest name the folder takes leaves no room for a suffix: the
// temporary file is unnamed, or its name is cut to fit.
TEST_F(SafeWrite, AFileOfTheLongestNameIsWrittenAndReplaced) {
  // pathconf gives -1 for an error or for no limit. The assertion below stops the test before such
  // a value is cast to an unsigned size.
  const long longest = pathconf(folder_.c_str(), _PC_NAME_MAX);
  ASSERT_GT(longest, 8);
  for (const char letter : {'a', 'b'}) {
    const std::string name(static_cast<std::size_t>(longest), letter);
    // The first write creates the file and the second replaces it, so both ways are tried with a
    // name that has no byte to spare.
    writeFileSafely(path(name), std::string_view("first\n"));
    writeFileSafely(path(name), std::string_view("second\n"));
    EXPECT_EQ(read(name), "second\n");
  }
  EXPECT_EQ(names(), (std::vector<std::string>{std::string(static_cast<std::size_t>(longest), 'a'),
                                               std::string(static_cast<std::size_t>(longest), 'b')}));
}

// What someone else may do to a file between its reading and its replacing.
struct ChangeCase {
  const char* name;
  std::function<void(const std::string& file)> change;
  bool replaced;  // whether the file is still as read, so the new text goes in
};

class ReplaceAsRead : public SafeWrite, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(ReplaceAsRead, ReplacesOnlyTheFileAsItWasRead) {
  put("pole", "as read\n", 0644);
  // The identity is taken before the change, together with the bytes as read. Both have to match
  // again for the replacement to go ahead.
  const ReadFileState read{*identityAt(path("pole")), "as read\n"};
  GetParam().change(path("pole"));
  // Stays empty when the change removed the file. Reading a missing file gives an empty string
  // too, so the later comparison shows that the file was not made anew.
  std::string before;
  if (fs::exists(path("pole"))) {
    // The local `read` hides the fixture's method of that name, hence this->.
    before = this->read("pole");
  }
  const std::string failure = failureOf([&] { replaceFileSafely(path("pole"), "ours\n", read); });
  if (GetParam().replaced) {
    EXPECT_EQ(failure, "");
    EXPECT_EQ(this->read("pole"), "ours\n");
  } else {
    EXPECT_EQ(failure, "it has changed since it was read, and is kept as it is");
    EXPECT_EQ(this->read("pole"), before);
  }
  // "other" comes from the case that moves the file away; any further name would be a temporary
  // file.
  for (const std::string& name : names()) {
    EXPECT_TRUE(name == "pole" || name == "other") << name << " left behind";
  }
}

// Writing the same bytes into the same file counts as unchanged, while the same bytes in a
// different file do not. "as reaD" has the 8 bytes of "as read" with its line end, so comparing
// sizes alone would miss it.
INSTANTIATE_TEST_SUITE_P(
    Changes, ReplaceAsRead,
    ::testing::Values(
        ChangeCase{"Untouched", [](const std::string&) {}, true},
        ChangeCase{"RewrittenInPlaceAlike", [](const std::string& file) { std::ofstream(file) << "as read\n"; }, true},
        ChangeCase{"LineAdded", [](const std::string& file) { std::ofstream(file, std::ios::app) << "added\n"; },
                   false},
        ChangeCase{"SameSizeOtherBytes", [](const std::string& file) { std::ofstream(file) << "as reaD\n"; }, false},
        ChangeCase{"RenamedOverWithTheSameBytes",
                   [](const std::string& file) {
                     // The new file is made while the old one still exists, so the two cannot
                     // share an inode number.
                     std::ofstream(file + ".new") << "as read\n";
                     fs::rename(file + ".new", file);
                   },
                   false},
        ChangeCase{"MovedAwayAndAnotherPutInItsPlace",
                   [](const std::string& file) {
                     // Moved and not removed, so the old file keeps its inode and the one created
                     // next is certain to be a different file.
                     fs::rename(file, fs::path(file).parent_path() / "other");
                     std::ofstream(file) << "as read\n";
                   },
                   false},
        ChangeCase{"Removed", [](const std::string& file) { fs::remove(file); }, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quorvel
