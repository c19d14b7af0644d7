/*
 * Runs campaign tests on worker threads and hands their outcomes back in list order to the thread
 * that calls Take. A worker first reserves a start under mutex_, while started_ < taken_ +
 * window_. It then reads the next job under listMutex_, runs it with no lock held, and files the
 * outcome in outcomes_ by index. Take removes outcomes strictly in taken_ order and, while
 * waiting, runs the calls workers queue through OnMainThread. A single condition variable,
 * changed_, wakes every waiter on any change.
 */
#include "cli/campaign_runner.h"

#include <algorithm>

namespace gc {

CampaignRunner::CampaignRunner(std::function<std::optional<CampaignJob>()> next,
                               std::function<CampaignOutcome(const CampaignJob&)> run,
                               std::size_t window)
    : next_(std::move(next)), run_(std::move(run)), window_(std::max<std::size_t>(window, 1)) {}

CampaignRunner::~CampaignRunner() {
  {
    std::lock_guard lock(mutex_);
    ended_ = true;  // a runner left early starts nothing more
    changed_.notify_all();
  }
  // The tests still running finish; a worker may wait for a call on this thread.
  while (Take()) {
  }
  for (std::thread& t : workers_) t.join();
}

void CampaignRunner::Start(int workers) {
  for (int i = 0; i < workers; ++i) workers_.emplace_back([this] { Work(); });
}

void CampaignRunner::Work() {
  for (;;) {
    {
      std::unique_lock lock(mutex_);
      // With window 4 and taken_ 2, workers start tests until started_ reaches 6, then wait for
      // Take to hand one out.
      changed_.wait(lock, [&] { return ended_ || started_ < taken_ + window_; });
      if (ended_) return;
      ++started_;
    }
    std::optional<CampaignJob> job;
    {
      std::lock_guard list(listMutex_);
      job = next_();
      std::lock_guard lock(mutex_);
      if (!job) {
        ended_ = true;
        changed_.notify_all();
        return;
      }
      // listed_ follows the last job's index, so Take can tell when every listed outcome has been
      // handed out after the list ends.
      listed_ = job->index + 1;
    }
    CampaignOutcome outcome = run_(*job);
    std::lock_guard lock(mutex_);
    const std::size_t index = job->index;
    outcomes_.emplace(index, std::make_pair(std::move(*job), std::move(outcome)));
    changed_.notify_all();
  }
}

std::optional<std::pair<CampaignJob, CampaignOutcome>> CampaignRunner::Take() {
  std::unique_lock lock(mutex_);
  for (;;) {
    const auto found = outcomes_.find(taken_);
    if (found != outcomes_.end()) {
      auto outcome = std::move(found->second);
      outcomes_.erase(found);
      ++taken_;
      changed_.notify_all();
      return outcome;
    }
    if (!mainCalls_.empty()) {
      MainCall* call = mainCalls_.front();
      mainCalls_.pop_front();
      lock.unlock();
      (*call->call)();
      lock.lock();
      call->done = true;
      changed_.notify_all();
      continue;
    }
    // The list is over and every test of it handed out.
    if (ended_ && taken_ >= listed_) return std::nullopt;
    changed_.wait(lock);
  }
}

void CampaignRunner::OnMainThread(const std::function<void()>& call) {
  // request lives on this worker's stack and the wait lasts until Take sets done, so the pointer
  // in mainCalls_ stays valid while it is used.
  MainCall request{&call};
  std::unique_lock lock(mutex_);
  mainCalls_.push_back(&request);
  changed_.notify_all();
  changed_.wait(lock, [&] { return request.done; });
}

bool CampaignRunner::ListEnded() {
  std::lock_guard lock(mutex_);
  return ended_;
}

std::size_t CampaignRunner::Listed() {
  std::lock_guard lock(mutex_);
  return listed_;
}

}  // namespace gc
