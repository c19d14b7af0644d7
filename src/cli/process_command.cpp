#include "cli/process_command.h"

#include <exception>
#include <filesystem>
#include <ostream>

#include "cli/batch_output.h"
#include "cli/console_operator.h"
#include "scan/file_browser.h"
#include "shell/model.h"

namespace gc {

namespace {

// Loads every listed file in order, exactly as clicking each one.
std::vector<LoadedFile> LoadDirectory(Model& m, ConsoleOperator& op) {
  std::vector<LoadedFile> loaded;
  const std::vector<std::string> names = m.controls.Files.names;
  for (std::size_t i = 0; i < names.size(); ++i) {
    m.controls.Files.selected = static_cast<int>(i);
    op.ForgetLastWarning();
    LoadedFile file{names[i]};
    if (FilesClick(m, op)) {
      file.stored = true;
      file.slit = m.currentSlit;
      file.slot = m.currentSlot;
    } else {
      file.why = op.lastWarning().empty() ? "not read" : op.lastWarning();
    }
    loaded.push_back(std::move(file));
  }
  return loaded;
}

}  // namespace

int RunProcessCommand(const ProcessOptions& options, std::ostream& out, std::ostream& err) {
  ConsoleOperator op(err, options.ignoreStepWarnings);
  auto model = std::make_unique<Model>();
  Model& m = *model;
  try {
    std::error_code ec;
    if (!std::filesystem::is_directory(options.directory, ec)) {
      err << "Error: " << options.directory << " is not a directory.\n";
      return 1;
    }
    ChangeDirectory(m, options.directory);
    if (!options.day.empty()) {
      m.controls.OneDay.checked = true;
      m.controls.JD.text = options.day;
      OneDayClick(m);
    }
    const std::vector<LoadedFile> loaded = LoadDirectory(m, op);
    PrintFilesBlock(out, loaded);
    PrintGridBlock(out, m);
  } catch (const std::exception& e) {
    err << "Error: " << e.what() << '\n';
    return 1;
  }
  return 0;
}

}  // namespace gc
