// Feeds arbitrary bytes to the scan loader as a scan file and its header file, then loads it
// through the file browser as a click would. Input layout: header bytes, a NUL byte, scan
// bytes (without a NUL the whole input is the scan and there is no header). The first byte
// chooses the scan length and whether step warnings are ignored.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "scan/file_browser.h"
#include "shell/model.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace gc;
  if (size == 0) return 0;
  const std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);
  const auto nul = input.find('\0');
  const std::string dir = fuzz::WorkDirectory();
  std::remove((dir + "/dsp.185").c_str());
  if (nul != std::string::npos) fuzz::WriteFile(dir + "/dsp.185", input.substr(0, nul));
  fuzz::WriteFile(dir + "/w12106.185", nul == std::string::npos ? input : input.substr(nul + 1));

  static Model* model = nullptr;  // kept between inputs, as the window keeps it between clicks
  if (!model) {
    model = new Model;
    ChangeDirectory(*model, dir);
  }
  fuzz::SilentOperator op;
  op.answer = (data[0] & 1) ? StepAnswer::Ignore : StepAnswer::Ok;
  model->controls.UpDown1.position = data[0] % 2 ? 62 : (data[0] >> 1) % 80;
  SelectFile(*model, "w12106.185");
  try {
    FilesClick(*model, op);
  } catch (const std::exception&) {
    // Conversion errors of the edits are the reader's documented way to stop.
  }
  return 0;
}
