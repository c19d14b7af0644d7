// The program as a whole process: which libraries the batch commands map, the hint without a
// display, and the pictures of the commands that draw, which load the drawing module.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "shell/text_file.h"
#include "support/test_support.h"

namespace gc {
namespace {

namespace fs = std::filesystem;

const std::string kProgram = std::string(GC_BINARY_DIR) + "/bin/gratingcal";
const std::string kReal185 = test::RealDataPath("test185_19_108");

struct Child {
  pid_t pid;
  int stdinPipe;  // write end of the child's standard input
};

// Starts the program with `args` and `env`, its standard output and error into files.
Child Start(const std::vector<std::string>& args, const std::vector<std::string>& env,
            const std::string& outFile, const std::string& errFile) {
  int pipeFds[2];
  EXPECT_EQ(::pipe(pipeFds), 0);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(pipeFds[0], 0);
    ::close(pipeFds[1]);
    const int out = ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(out, 1);
    ::dup2(err, 2);
    std::vector<char*> argv{const_cast<char*>(kProgram.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    ::execve(kProgram.c_str(), argv.data(), envp.data());
    ::_exit(127);
  }
  ::close(pipeFds[0]);
  return {pid, pipeFds[1]};
}

int Wait(const Child& child) {
  ::close(child.stdinPipe);
  int status = 0;
  ::waitpid(child.pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct ProgramRun {
  int status;
  std::string out, err;
};

ProgramRun RunProgram(const test::TempDir& tmp, const std::vector<std::string>& args,
                      const std::vector<std::string>& env = {"PATH=/usr/bin:/bin"}) {
  const std::string out = (tmp.path() / "stdout").string(), err = (tmp.path() / "stderr").string();
  const int status = Wait(Start(args, env, out, err));
  return {status, ReadWholeFile(out), ReadWholeFile(err)};
}

const char* const kGuiLibraries[] = {
    "libQt6Gui",    "libQt6Widgets", "libQt6Charts", "libQt6PrintSupport",
    "libQt6OpenGL", "libGL",         "libEGL"};

TEST(Program, BatchCommandsMapNoGuiLibrary) {
  test::TempDir tmp;
  // `campaign -` waits for its list on standard input: the time to look at what it has mapped.
  const Child child = Start({"campaign", "-", "--cubic"}, {"PATH=/usr/bin:/bin", "DISPLAY=:0"},
                            (tmp.path() / "out").string(), (tmp.path() / "err").string());
  std::string maps;
  for (int attempt = 0; attempt < 200 && maps.find("libstdc++") == std::string::npos; ++attempt) {
    ::usleep(10000);
    maps = ReadWholeFile("/proc/" + std::to_string(child.pid) + "/maps");
  }
  ASSERT_NE(maps.find("libstdc++"), std::string::npos) << maps;
  for (const char* library : kGuiLibraries)
    EXPECT_EQ(maps.find(library), std::string::npos) << library << " mapped:\n" << maps;
  ASSERT_EQ(::write(child.stdinPipe, (kReal185 + "\n").data(), kReal185.size() + 1),
            static_cast<ssize_t>(kReal185.size() + 1));
  EXPECT_EQ(Wait(child), 0);
  const std::string out = ReadWholeFile((tmp.path() / "out").string());
  EXPECT_EQ(out.rfind("ok      " + kReal185, 0), 0u) << out;

  // Loading the libraries is also what the dynamic loader reports for the shortest commands.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--version"}, {"process", kReal185}}) {
    const ProgramRun run = RunProgram(tmp, args, {"PATH=/usr/bin:/bin", "LD_DEBUG=files"});
    EXPECT_EQ(run.status, 0) << args[0];
    for (const char* library : kGuiLibraries)
      EXPECT_EQ(run.err.find(library), std::string::npos) << args[0] << " loads " << library;
  }
}

TEST(Program, WithoutADisplayTheWindowGivesAHint) {
  test::TempDir tmp;
  const ProgramRun run = RunProgram(tmp, {});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err.rfind("gratingcal: no display", 0), 0u) << run.err;
  EXPECT_NE(run.err.find("gratingcal process DIR"), std::string::npos) << run.err;
}

TEST(Program, ChartPicturesInTheFormatOfTheirExtension) {
  test::TempDir tmp;
  const std::string dcf1 = tmp.Write("dcf1.185",
                                     "3000\n0.1\n0\n3100\n0.1\n0\n3200\n0.1\n0\n"
                                     "3300\n0.1\n0\n3400\n0.1\n0\n2900\n0.1\n0\n");
  const std::string dcf2 = tmp.Write("dcf2.185",
                                     "3000\n0.1\n0\n3100\n0.1\n0\n3200\n0.1\n0\n"
                                     "3300\n0.1\n0\n3400.1\n0.1\n0\n2900\n0.1\n0\n");
  struct Case {
    const char* name;
    std::string head;  // the first bytes of the format
  };
  for (const Case& c : {Case{"chart.bmp", "BM"}, Case{"chart.PNG", "\x89PNG"},
                        Case{"chart.svg", "<?xml"}, Case{"chart.pdf", "%PDF"}}) {
    const std::string path = (tmp.path() / c.name).string();
    const ProgramRun run = RunProgram(tmp, {"compare", dcf1, dcf2, "--out", path});
    ASSERT_EQ(run.status, 0) << c.name << run.err;
    EXPECT_EQ(ReadWholeFile(path).substr(0, c.head.size()), c.head) << c.name;
  }
  const std::string svg = ReadWholeFile((tmp.path() / "chart.svg").string());
  EXPECT_NE(svg.find("Slit1"), std::string::npos);

  // Another extension, and the numbers and the picture named for one file, are refused before
  // anything is read or written.
  const std::string same = (tmp.path() / "same.png").string();
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--out", "chart.txt"}, {"--csv", same, "--out", same}}) {
    std::vector<std::string> command{"compare", dcf1, dcf2};
    command.insert(command.end(), args.begin(), args.end());
    const ProgramRun refused = RunProgram(tmp, command);
    EXPECT_EQ(refused.status, 2) << args[1];
    EXPECT_EQ(refused.err.rfind("gratingcal: ", 0), 0u) << refused.err;
  }
  EXPECT_FALSE(fs::exists(same));

  // The plotted differences as numbers, without drawing: slits 1 to 5, 101 steps each.
  const std::string csvPath = (tmp.path() / "diff.csv").string();
  const ProgramRun csv = RunProgram(tmp, {"compare", dcf1, dcf2, "--csv", csvPath},
                                    {"PATH=/usr/bin:/bin", "LD_DEBUG=files"});
  ASSERT_EQ(csv.status, 0) << csv.err;
  EXPECT_EQ(csv.err.find("gratingcal-drawing"), std::string::npos);
  std::istringstream lines(ReadWholeFile(csvPath));
  std::string line;
  std::getline(lines, line);
  EXPECT_EQ(line, "slit,wavelength_A,difference_steps");
  std::getline(lines, line);
  EXPECT_EQ(line, "1,3000,0");
  int rows = 1;
  while (std::getline(lines, line)) ++rows;
  EXPECT_EQ(rows, 5 * 101);
}

TEST(Program, CampaignPlotOfTheOzoneSums) {
  test::TempDir tmp;
  const std::string plot = (tmp.path() / "sums.svg").string();
  const ProgramRun run = RunProgram(tmp, {"campaign", kReal185, "--plot", plot, "--jobs", "1"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string svg = ReadWholeFile(plot);
  EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
  EXPECT_NE(svg.find("185"), std::string::npos);  // the instrument's series in the legend
}

// The history's picture (a panel per instrument) and its report (a page per instrument) are
// drawn by the drawing module and written with the tables as one set.
TEST(Program, HistoryPlotAndReport) {
  test::TempDir tmp;
  const std::string plot = (tmp.path() / "history.svg").string();
  const std::string pdf = (tmp.path() / "history.pdf").string();
  const std::string csv = (tmp.path() / "history.csv").string();
  const ProgramRun run = RunProgram(tmp, {"history", kReal185, test::RealDataPath("test214_15_148"),
                                          "--plot", plot, "--pdf", pdf, "--csv", csv});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string svg = ReadWholeFile(plot);
  EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
  EXPECT_NE(svg.find("Instrument 185: ozone sum"), std::string::npos);
  EXPECT_NE(svg.find("Instrument 214: wavelength change at step 2755"), std::string::npos);
  const std::string report = ReadWholeFile(pdf);
  EXPECT_EQ(report.rfind("%PDF-", 0), 0u);
  EXPECT_TRUE(std::filesystem::exists(csv));

  // A report into a missing directory is refused before any work: the picture stays as it was.
  const ProgramRun bad = RunProgram(tmp, {"history", kReal185, "--plot", plot, "--csv", csv,
                                          "--pdf", (tmp.path() / "none" / "r.pdf").string()});
  EXPECT_EQ(bad.status, 2) << bad.err;
  EXPECT_NE(bad.err.find("gratingcal: history --pdf"), std::string::npos) << bad.err;
  EXPECT_EQ(ReadWholeFile(plot), svg);
}

}  // namespace
}  // namespace gc
