// The batch commands under a locale whose decimal point is a comma write the same bytes as under
// the C locale: the save's files, the records, the campaign's tables and summary lines, and the
// text of the calibration reports (whose PDFs differ by their time of making). The commands that
// draw load the window's toolkit, which takes the C library's locale from the environment.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "shell/text_file.h"
#include "support/comma_locale.h"
#include "support/test_support.h"

namespace gc {
namespace {

namespace fs = std::filesystem;

const std::string kProgram = std::string(GC_BINARY_DIR) + "/bin/gratingcal";

// Runs `program` with `args` in `folder` under `env`; standard output and error into files.
int RunIn(const fs::path& folder, const std::string& program, const std::vector<std::string>& args,
          const std::vector<std::string>& env, const fs::path& out, const fs::path& err) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::chdir(folder.c_str()) != 0) ::_exit(126);
    ::dup2(::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 1);
    ::dup2(::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 2);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    ::execve(program.c_str(), argv.data(), envp.data());
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string PdfText(const fs::path& pdf) {
  std::string text;
  if (FILE* p = ::popen(("pdftotext -layout '" + pdf.string() + "' - 2>&1").c_str(), "r")) {
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;) text.append(buffer, n);
    ::pclose(p);
  }
  return text;
}

// Every file below `root` by its relative name: its bytes, or the text of a PDF.
std::map<std::string, std::string> Contents(const fs::path& root) {
  std::map<std::string, std::string> files;
  for (const std::string& name : test::RegularFilesBelow(root)) {
    const fs::path path = root / name;
    files[name] = path.extension() == ".pdf" ? PdfText(path) : ReadWholeFile(path.string());
  }
  return files;
}

TEST(CommaLocale, BatchOutputsAreTheBytesOfTheCLocale) {
  test::TempDir tmp;
  const fs::path locales = tmp.path() / "locales";
  ASSERT_TRUE(test::MakeCommaLocale(locales)) << "localedef could not make the locale";
  const std::string comma = std::string("LC_ALL=") + test::kCommaLocale;
  const std::vector<std::string> cEnv = {"PATH=/usr/bin:/bin", "LC_ALL=C"};
  const std::vector<std::string> commaEnv = {"PATH=/usr/bin:/bin", "LOCPATH=" + locales.string(),
                                             comma};
  // The environment does give programs a comma.
  const fs::path probe = tmp.path() / "probe";
  ASSERT_EQ(RunIn(tmp.path(), "/usr/bin/locale", {"-k", "decimal_point"}, commaEnv, probe, probe),
            0);
  ASSERT_EQ(ReadWholeFile(probe.string()), "decimal_point=\",\"\n");

  // Three tests, so that the campaign's later tests are processed after earlier reports were
  // drawn; both instruments of the bundled data.
  const fs::path work = tmp.path() / "work";
  fs::create_directories(work / "in");
  for (const auto& [name, source] :
       {std::pair{"t1", "test185_19_108"}, std::pair{"t2", "test214_15_148"},
        std::pair{"t3", "test185_19_108"}})
    fs::copy(test::RealDataPath(source), work / "in" / name, fs::copy_options::recursive);
  const std::vector<std::vector<std::string>> commands = {
      {"process", "in/t1", "--cubic", "--dcf", "out/dcf1.185", "--json", "out/run.json", "--pdf",
       "out/report.pdf"},
      {"process", "in/t2", "--out", "out/plain", "--json", "out/plain.json", "--pdf",
       "out/plain.pdf"},
      {"campaign", "in/t1", "in/t2", "in/t3", "--jobs", "2", "--out", "out/campaign", "--pdf-dir",
       "out/pdf", "--csv", "out/tests.csv", "--json", "out/tests.json"},
  };
  // The campaign's time differs from run to run; its decimal point must not.
  const std::regex campaignTime("time [0-9]+([.,])[0-9]+ s");
  const auto runAll = [&](const std::vector<std::string>& env, const std::string& results) {
    for (const char* folder : {"out", "out/plain", "out/campaign", "out/pdf"})
      fs::create_directories(work / folder);
    for (std::size_t i = 0; i < commands.size(); ++i) {
      const fs::path out = work / "out" / (std::to_string(i) + ".stdout");
      const fs::path err = work / "out" / (std::to_string(i) + ".stderr");
      EXPECT_EQ(RunIn(work, kProgram, commands[i], env, out, err), 0)
          << commands[i][0] << ": " << ReadWholeFile(err.string());
      const std::string text = ReadWholeFile(out.string());
      std::ofstream(out, std::ios::binary) << std::regex_replace(text, campaignTime, "time N$1N s");
    }
    fs::rename(work / "out", tmp.path() / results);
  };
  runAll(cEnv, "c");
  runAll(commaEnv, "comma");

  const auto c = Contents(tmp.path() / "c"), withComma = Contents(tmp.path() / "comma");
  ASSERT_GT(c.size(), 20u);
  EXPECT_EQ(c.count("campaign/t3/lf.dat"), 1u);
  EXPECT_NE(c.at("pdf/t3.pdf").find("Dispersion test: calibration report"), std::string::npos);
  for (const auto& [name, bytes] : c) {
    const auto other = withComma.find(name);
    ASSERT_NE(other, withComma.end()) << name << " is missing in the comma locale";
    EXPECT_EQ(other->second, bytes) << name << " differs in the comma locale";
  }
  EXPECT_EQ(withComma.size(), c.size());
}

}  // namespace
}  // namespace gc
