/*
 * Checks what an install and a Debian package really contain by running the real tools through the
 * shell and then inspecting the resulting trees. Each of the two fixtures does its slow work once,
 * in its suite set-up, and leaves the scratch directory and the recorded shell run in static
 * members that its tests only read. A tool that fails there stops nothing by itself, so every test
 * first asserts the recorded exit status and shows the captured error text. Paths are then built
 * by the fixture's own helper, and files are compared as text or by their ELF section names.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <regex>
#include <string>
#include <vector>

#include "package/elf_sections.h"
#include "package/shell_run.h"

// `make install` of this build into a temporary DESTDIR, and the Debian
// package that `make package` builds: every file lands in its usual place
// under the prefix, the programs are stripped, the README's pictures lie
// where its links point, and the installed programs run.

namespace quorvel::package {
namespace {

const std::string kSource = QUORVEL_SOURCE_DIR;
// Each name serves as the file name in the build directory, in the installed bin folder and among
// the completions, and also as the first word of the version output.
const std::vector<std::string> kPrograms{"quorvel", "quorvel-profile"};

// A missing path gives false, as a directory does; stat follows symbolic links, so a link to a
// regular file counts as one.
bool isFile(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The file check comes first because access with X_OK also succeeds on a directory that may be
// searched.
bool isExecutable(const std::string& path) { return isFile(path) && access(path.c_str(), X_OK) == 0; }

class InstallIntoDestdir : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    stage_ = makeScratchDirectory();
    // The build is there already: make is told not to bring it up to date
    // (-o all), nor to join the job server of a make that runs the tests.
    installRun_ = runShell("env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL make -s -o all -C " + shellQuoted(kSource) +
                           " install BUILD=" + shellQuoted(QUORVEL_BUILD_DIR) + " DESTDIR=" + shellQuoted(stage_) +
                           " PREFIX=/opt/quorvel");
  }
  static void TearDownTestSuite() { (void)runShell("rm -rf " + shellQuoted(stage_)); }

  // The fixed part has to match the PREFIX given to make in the set-up, since the install puts
  // DESTDIR in front of it.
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
  for (const char* file :
       {"share/man/man1/quorvel.1", "share/man/man1/quorvel-profile.1", "share/bash-completion/completions/quorvel",
        "share/bash-completion/completions/quorvel-profile", "share/doc/quorvel/README.md", "share/doc/quorvel/LICENSE",
        "share/doc/quorvel/CHANGELOG.md"}) {
    EXPECT_TRUE(isFile(staged(file))) << file;
  }
  // Nothing is written outside DESTDIR: the prefix is the only thing in it.
  EXPECT_EQ(runShell("ls -A " + shellQuoted(stage_)).out, "opt\n");
}

TEST_F(InstallIntoDestdir, InstallsBothProgramsStrippedOfTheSymbolsTheBuildKeeps) {
  ASSERT_EQ(installRun_.status, 0) << installRun_.err;
  for (const std::string& program : kPrograms) {
    const std::set<std::string> built = elfSectionNames(std::string(QUORVEL_BUILD_DIR) + "/" + program);
    // This is the control for the checks below: had the build no symbol table, its absence from
    // the installed program would not show that installing strips it.
    EXPECT_TRUE(built.contains(".symtab")) << program << " as built";
    const std::set<std::string> installed = elfSectionNames(staged("bin/" + program));
    // A file that is missing or not a 64-bit ELF file gives an empty set, on which both absence
    // checks below would pass; requiring .text rules that out.
    EXPECT_TRUE(installed.contains(".text")) << program;
    EXPECT_FALSE(installed.contains(".symtab")) << program;
    EXPECT_FALSE(installed.contains(".debug_info")) << program;
  }
}

// Every relative link of a Markdown text (not a web address or an anchor).
std::vector<std::string> relativeLinks(const std::string& markdown) {
  std::vector<std::string> links;
  // Captures the target between "](" and the next ")", unless it is empty or starts with "#". So
  // "[a](img/x.png)" gives "img/x.png", while "[b](#use)" does not match at all.
  const std::regex link(R"(\]\(([^)#][^)]*)\))");
  // The iterator refers to both the text and the regex without copying them, so the regex has to
  // be a named object that outlives the loop.
  for (auto match = std::sregex_iterator(markdown.begin(), markdown.end(), link); match != std::sregex_iterator();
       ++match) {
    if ((*match)[1].str().find("://") == std::string::npos) {
      links.push_back((*match)[1]);
    }
  }
  return links;
}

TEST_F(InstallIntoDestdir, EveryRelativeLinkOfTheInstalledReadmeFindsItsFile) {
  ASSERT_EQ(installRun_.status, 0) << installRun_.err;
  const std::vector<std::string> links = relativeLinks(fileText(staged("share/doc/quorvel/README.md")));
  // With no links found the loop would check nothing and the test would pass.
  ASSERT_FALSE(links.empty());
  for (const std::string& link : links) {
    EXPECT_TRUE(isFile(staged("share/doc/quorvel/" + link))) << link;
    // The same relative path is resolved once beside the installed README and once from the root
    // of the source tree, so a file of the right name with other contents fails.
    EXPECT_EQ(fileText(staged("share/doc/quorvel/" + link)), fileText(kSource + "/" + link)) << link;
  }
}

TEST_F(InstallIntoDestdir, InstallsTheOneCompletionFileUnderTheNameOfEachProgram) {
  ASSERT_EQ(installRun_.status, 0) << installRun_.err;
  for (const std::string& program : kPrograms) {
    EXPECT_EQ(fileText(staged("share/bash-completion/completions/" + program)),
              fileText(kSource + "/completions/quorvel"))
        << program;
  }
}

TEST_F(InstallIntoDestdir, BothInstalledProgramsGiveTheProjectVersionAndTheLicence) {
  ASSERT_EQ(installRun_.status, 0) << installRun_.err;
  for (const std::string& program : kPrograms) {
    // Standard input is empty, so a program that went on to read it would meet the end of file
    // instead of waiting.
    const ShellRun run = runShell(shellQuoted(staged("bin/" + program)) + " --version </dev/null");
    EXPECT_EQ(run.status, 0) << program;
    EXPECT_EQ(run.err, "") << program;
    EXPECT_EQ(run.out, program + " " + QUORVEL_VERSION_TEXT +
                           "\nCopyright (c) the Quorvel authors.\n"
                           "MIT License: free to use, change and share; there is NO WARRANTY.\n");
  }
}

TEST_F(InstallIntoDestdir, TheInstalledLicenceIsTheMitLicenceOfTheQuorvelAuthors) {
  ASSERT_EQ(installRun_.status, 0) << installRun_.err;
  const std::string licence = fileText(staged("share/doc/quorvel/LICENSE"));
  EXPECT_TRUE(licence.starts_with("MIT License\n\nCopyright (c) the Quorvel authors\n")) << licence;
}

// The package that `make package` builds, made by CPack into a scratch
// folder and unpacked there.
class DebianPackage : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    scratch_ = makeScratchDirectory();
    const std::string deb = scratch_ + "/quorvel.deb";
    buildRun_ = runShell("cpack -G DEB --config " + shellQuoted(std::string(QUORVEL_BUILD_DIR) + "/CPackConfig.cmake") +
                         " -B " + shellQuoted(scratch_ + "/out") + " >/dev/null && mv " + shellQuoted(scratch_) +
                         "/out/*.deb " + shellQuoted(deb) + " && dpkg-deb -x " + shellQuoted(deb) + " " +
                         shellQuoted(scratch_ + "/root"));
    // Asked for a single field, dpkg-deb prints its value without the field name, so the text
    // starts directly with the summary.
    description_ = runShell("dpkg-deb -f " + shellQuoted(deb) + " Description").out;
  }
  static void TearDownTestSuite() { (void)runShell("rm -rf " + shellQuoted(scratch_)); }

  // The package is unpacked below "root", and its own paths start at /usr.
  static std::string unpacked(const std::string& path) { return scratch_ + "/root/usr/" + path; }

  static std::string scratch_;
  static ShellRun buildRun_;
  static std::string description_;
};

std::string DebianPackage::scratch_;
ShellRun DebianPackage::buildRun_;
std::string DebianPackage::description_;

TEST_F(DebianPackage, HoldsBothProgramsStripped) {
  ASSERT_EQ(buildRun_.status, 0) << buildRun_.err;
  for (const std::string& program : kPrograms) {
    const std::set<std::string> sections = elfSectionNames(unpacked("bin/" + program));
    EXPECT_TRUE(sections.contains(".text")) << program;
    EXPECT_FALSE(sections.contains(".symtab")) << program;
    EXPECT_FALSE(sections.contains(".debug_info")) << program;
  }
}

#ifdef QUORVEL_PYTHON
// The module's folder is on the path of Debian's python3 when the prefix is
// /usr, and on that of its version for any other prefix.
TEST_F(InstallIntoDestdir, PutsThePythonModuleWherePython3OfItsVersionLooks) {
  ASSERT_EQ(installRun_.status, 0) << installRun_.err;
  const std::string folder = staged(std::string("lib/python") + QUORVEL_PYTHON_VERSION + "/dist-packages");
  EXPECT_TRUE(isFile(folder + "/quorvel.pyi"));
  const ShellRun imported = runShell("PYTHONPATH=" + shellQuoted(folder) + " " + QUORVEL_PYTHON +
                                     " -c 'import quorvel; print(quorvel.__file__, len(quorvel.Section.pole()))'");
  ASSERT_EQ(imported.status, 0) << imported.err;
  // The module's own path has to start with the staged folder, which shows that Python did not
  // import another copy found elsewhere on its path.
  EXPECT_EQ(imported.out.substr(0, folder.size()), folder) << imported.out;
  // The last four characters are a space, two digits and the newline; the space keeps a longer
  // number such as 111 from passing.
  EXPECT_EQ(imported.out.substr(imported.out.size() - 4), " 11\n") << imported.out;
}

TEST_F(DebianPackage, HoldsThePythonModuleStrippedInDebiansFolder) {
  ASSERT_EQ(buildRun_.status, 0) << buildRun_.err;
  const std::string folder = unpacked("lib/python3/dist-packages");
  // The pipeline's status is that of grep, which is not zero when no line matches, so the
  // assertion below also covers a missing module.
  const ShellRun found = runShell("ls " + shellQuoted(folder) + " | grep '^quorvel\\.cpython-.*\\.so$'");
  ASSERT_EQ(found.status, 0) << found.err;
  // Cuts the listing at its first newline, which would otherwise become part of the path.
  const std::string module = folder + "/" + found.out.substr(0, found.out.find('\n'));
  const std::set<std::string> sections = elfSectionNames(module);
  EXPECT_TRUE(sections.contains(".text"));
  EXPECT_FALSE(sections.contains(".symtab"));
  EXPECT_TRUE(isFile(folder + "/quorvel.pyi"));
}
#endif

TEST_F(DebianPackage, HoldsTheReadmesPicturesAndBothCompletions) {
  ASSERT_EQ(buildRun_.status, 0) << buildRun_.err;
  // The links are copies of the matched text, so they stay valid after the temporary README text
  // is gone.
  for (const std::string& link : relativeLinks(fileText(unpacked("share/doc/quorvel/README.md")))) {
    EXPECT_TRUE(isFile(unpacked("share/doc/quorvel/" + link))) << link;
  }
  for (const std::string& program : kPrograms) {
    EXPECT_TRUE(isFile(unpacked("share/bash-completion/completions/" + program))) << program;
  }
}

TEST_F(DebianPackage, DescribesBothFieldsAndSectionFiles) {
  ASSERT_EQ(buildRun_.status, 0) << buildRun_.err;
  // The summary line, then the long description below it.
  const std::string summary = description_.substr(0, description_.find('\n'));
  // Starts at the newline that ends the summary. With no long description the summary takes the
  // whole text and this is empty, so both searches below fail.
  const std::string details = description_.substr(summary.size());
  EXPECT_EQ(summary, "Magnetic and electric fields of power-line conductors");
  // A phrase is found only if it stands on one line, as a line break inside it would interrupt the
  // match.
  EXPECT_NE(details.find("magnetic and the electric field"), std::string::npos) << details;
  EXPECT_NE(details.find("section file"), std::string::npos) << details;
}

}  // namespace
}  // namespace quorvel::package
