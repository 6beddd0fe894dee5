/*
 * Installs the build once into a scratch directory and checks the resulting tree, the version
 * output of the installed programs and the start of the licence. The suite set-up runs the install
 * and stores its outcome in static members that the tests share. It doesn't judge that outcome
 * itself, so each test first asserts the status and shows the error output if the install failed.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "package/shell_run.h"

// `cmake --install` of this build into a temporary DESTDIR: every file lands
// in its usual place under the prefix, and the installed programs run.

namespace quorvel::package {
namespace {

// A path that can't be examined counts as no file. stat follows symbolic links, so a link to a
// regular file passes.
bool isFile(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The file check comes first because directories usually have execute permission too.
bool isExecutable(const std::string& path) { return isFile(path) && access(path.c_str(), X_OK) == 0; }

class InstallIntoDestdir : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    stage_ = makeScratchDirectory();
    // DESTDIR is put in front of the prefix, so bin/quorvel lands in stage_ +
    // "/opt/quorvel/bin/quorvel", the path that staged builds.
    installRun_ = runShell("DESTDIR=" + shellQuoted(stage_) + " " + shellQuoted(QUORVEL_CMAKE_COMMAND) + " --install " +
                           shellQuoted(QUORVEL_BUILD_DIR) + " --prefix /opt/quorvel");
  }
  // Runs once after the last test of the suite, so no test may remove the tree itself.
  static void TearDownTestSuite() { (void)runShell("rm -rf " + shellQuoted(stage_)); }

  static std::string staged(const std::string& path) { return stage_ + "/opt/quorvel/" + path; }

  static std::string stage_;
  static ShellRun installRun_;
};

std::string InstallIntoDestdir::stage_;
ShellRun InstallIntoDestdir::installRun_;

TEST_F(InstallIntoDestdir, PutsEveryFileInItsUsualPlaceUnderThePrefix) {
  ASSERT_EQ(installRun_.status, 0) << installRun_.err;
  EXPECT_TRUE(isExecutable(staged("bin/quorvel")));
  EXPECT_TRUE(isExecutable(staged("bin/quorvel-profile")));
  for (const char* file : {"share/man/man1/quorvel.1", "share/man/man1/quorvel-profile.1",
                           "share/bash-completion/completions/quorvel-profile", "share/doc/quorvel/README.md",
                           "share/doc/quorvel/LICENSE", "share/doc/quorvel/CHANGELOG.md"}) {
    EXPECT_TRUE(isFile(staged(file))) << file;
  }
  // Nothing is written outside DESTDIR: the prefix is the only thing in it.
  EXPECT_EQ(runShell("ls -A " + shellQuoted(stage_)).out, "opt\n");
}

TEST_F(InstallIntoDestdir, BothInstalledProgramsGiveTheProjectVersionAndTheLicence) {
  ASSERT_EQ(installRun_.status, 0) << installRun_.err;
  for (const std::string program : {"quorvel", "quorvel-profile"}) {
    // Input comes from /dev/null, so a program that tried to read would meet end of file instead
    // of waiting.
    const ShellRun run = runShell(shellQuoted(staged("bin/" + program)) + " --version </dev/null");
    EXPECT_EQ(run.status, 0) << program;
    EXPECT_EQ(run.err, "") << program;
    // The whole output is compared, so an extra line or a missing final newline fails too.
    EXPECT_EQ(run.out, program + " " + QUORVEL_VERSION_TEXT +
                           "\nCopyright (c) the Quorvel authors.\n"
                           "MIT License: free to use, change and share; there is NO WARRANTY.\n");
  }
}

TEST_F(InstallIntoDestdir, TheInstalledLicenceIsTheMitLicenceOfTheQuorvelAuthors) {
  ASSERT_EQ(installRun_.status, 0) << installRun_.err;
  const std::string licence = fileText(staged("share/doc/quorvel/LICENSE"));
  // Only the opening lines are compared; the full text is printed when they differ.
  EXPECT_TRUE(licence.starts_with("MIT License\n\nCopyright (c) the Quorvel authors\n")) << licence;
}

}  // namespace
}  // namespace quorvel::package
