#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "cli/campaign_row.h"

// The engine of a campaign: tests taken from a list as it is read, run on worker threads, and
// their outcomes handed out in the order given.
namespace gc {

// One test of the list: its place, its entry and the name of its own outputs.
struct CampaignJob {
  std::size_t index = 0;
  CampaignInput input;
  std::string name;
};

// What a test gave, held only from its completion until its row is written.
struct CampaignOutcome {
  CampaignRow row;
  std::optional<nlohmann::ordered_json> record;
};

class CampaignRunner {
 public:
  // `next` gives the tests in order (one worker at a time calls it), nothing at the end of the
  // list; `run` runs one test on a worker. A worker does not start a test more than `window`
  // places ahead of the next one to hand out, so that outcomes waiting for a slow test, and the
  // part of the list read ahead, stay few.
  CampaignRunner(std::function<std::optional<CampaignJob>()> next,
                 std::function<CampaignOutcome(const CampaignJob&)> run, std::size_t window);
  ~CampaignRunner();  // waits for the workers
  CampaignRunner(const CampaignRunner&) = delete;
  CampaignRunner& operator=(const CampaignRunner&) = delete;

  void Start(int workers);

  // The next test in order with its outcome, waiting for it; nothing when the list has ended.
  // While it waits, it runs the calls that workers hand to this thread.
  std::optional<std::pair<CampaignJob, CampaignOutcome>> Take();

  // Runs `call` on the thread that calls Take and waits for it to end: Qt draws on the program's
  // main thread only.
  void OnMainThread(const std::function<void()>& call);

  // Whether the whole list has been read, and how many tests it held so far.
  bool ListEnded();
  std::size_t Listed();

 private:
  void Work();

  std::function<std::optional<CampaignJob>()> next_;
  std::function<CampaignOutcome(const CampaignJob&)> run_;
  std::size_t window_;

  std::mutex listMutex_;  // taken while the list is read, which may wait on standard input

  std::mutex mutex_;
  std::condition_variable changed_;
  std::map<std::size_t, std::pair<CampaignJob, CampaignOutcome>> outcomes_;
  struct MainCall {
    const std::function<void()>* call;
    bool done = false;
  };
  std::deque<MainCall*> mainCalls_;
  std::size_t started_ = 0, taken_ = 0, listed_ = 0;
  bool ended_ = false;
  std::vector<std::thread> workers_;
};

}  // namespace gc
