/*
 * Routes events to subscribers. Send and Ask call Deliver at once, while Post queues a copy that
 * the periodic task's tick drains through DeliverQueue. Deliver walks the subscriber list, and
 * while delivering_ is above zero, removed entries stay linked. gone_ points at a flag on the
 * innermost delivery's stack, so the destructor can tell every running delivery to stop. Ask opens
 * a child level under current_, each Answer fills the current node and appends an empty one, and
 * Ask drops that trailing empty node.
 */
#include "base/event_manager.h"

#include <cstring>
#include <utility>

namespace {

// Stops at the first NUL, so text sent with its terminator loses it; data without any NUL is taken
// whole.
std::string_view TextOf(const std::vector<uint8_t>& data) {
  if (data.empty()) return {};
  const auto* chars = reinterpret_cast<const char*>(data.data());
  const void* nul = std::memchr(chars, 0, data.size());
  const size_t length =
      nul != nullptr ? static_cast<size_t>(static_cast<const char*>(nul) - chars) : data.size();
  return std::string_view(chars, length);
}

std::vector<uint8_t> CopyOf(const void* data, size_t length) {
  // A null pointer with a nonzero length yields no data rather than a read through null.
  if (data == nullptr || length == 0) return {};
  const auto* bytes = static_cast<const uint8_t*>(data);
  return std::vector<uint8_t>(bytes, bytes + length);
}

}  // namespace

std::string_view Event::Text() const {
  return TextOf(data);
}

EventAnswer::~EventAnswer() {
  // Free a long chain one node at a time instead of recursing through it.
  std::unique_ptr<EventAnswer> next = std::move(next_);
  while (next) next = std::move(next->next_);
}

std::string_view EventAnswer::Text() const {
  return TextOf(data_);
}

EventManager::EventManager(TimerService& timers) : task_(std::make_unique<PeriodicTask>(timers)) {
  task_->SetCallback(&EventManager::OnTick, this);
}

EventManager::~EventManager() {
  // Only the innermost delivery sees this flag; Deliver passes it outward to each enclosing
  // delivery.
  if (gone_ != nullptr) *gone_ = true;
  // Freeing the task inside its own tick is fatal, so a task whose callback is running is stopped
  // and handed over to be freed later.
  if (task_->InCallback()) {
    task_->Stop();
    PeriodicTask::DestroyLater(std::move(task_));
  }
}

void EventManager::Subscribe(Callback callback, void* user) {
  if (reinterpret_cast<uintptr_t>(callback) < 0x10000) return;
  for (Subscriber& s : subscribers_) {
    // Marking the old pair rather than erasing it keeps a running delivery's iterator valid;
    // UnlinkRemoved erases it once no delivery runs.
    if (s.callback == callback && s.user == user) s.removed = true;
  }
  subscribers_.push_front(Subscriber{callback, user, false});
  UnlinkRemoved();
}

void EventManager::Unsubscribe(Callback callback, void* user) {
  for (Subscriber& s : subscribers_) {
    if (s.callback == callback && s.user == user) s.removed = true;
  }
  UnlinkRemoved();
}

void EventManager::UnlinkRemoved() {
  // A delivery in progress may stand on any entry; unlink only when none runs.
  if (delivering_ == 0) subscribers_.remove_if([](const Subscriber& s) { return s.removed; });
}

size_t EventManager::SubscriberCount() const {
  size_t count = 0;
  for (const Subscriber& s : subscribers_) count += s.removed ? 0 : 1;
  return count;
}

Event EventManager::MakeEvent(int32_t type, EventMode mode, intptr_t first, intptr_t second,
                              const void* data, size_t length) {
  return Event{type, mode, first, second, CopyOf(data, length)};
}

bool EventManager::Deliver(const Event& event) {
  bool gone = false;
  // Nested deliveries chain their flags: each saves the enclosing flag here and restores it on the
  // way out.
  bool* const outer = gone_;
  gone_ = &gone;
  ++delivering_;
  // Entries are not unlinked while a delivery runs, and new ones go to the front, behind
  // this walk.
  for (auto it = subscribers_.begin(); it != subscribers_.end(); ++it) {
    if (it->removed) continue;
    it->callback(it->user, event);
    // The manager is destroyed, so this returns without restoring delivering_ or gone_, because
    // those members no longer exist.
    if (gone) {
      if (outer != nullptr) *outer = true;
      return false;
    }
  }
  --delivering_;
  gone_ = outer;
  UnlinkRemoved();
  return true;
}

void EventManager::Send(int32_t type, intptr_t first, intptr_t second, const void* data,
                        size_t length) {
  const Event event = MakeEvent(type, EventMode::kSent, first, second, data, length);
  Deliver(event);
}

void EventManager::SendText(int32_t type, intptr_t first, intptr_t second, std::string_view text) {
  const std::string with_nul(text);
  Send(type, first, second, with_nul.c_str(), with_nul.size() + 1);
}

void EventManager::Post(int32_t type, intptr_t first, intptr_t second, const void* data,
                        size_t length) {
  queue_.push_back(
      Queued{MakeEvent(type, EventMode::kPosted, first, second, data, length), false, true});
  // Restarts the tick only when it is stopped, so a burst of posts does not keep pushing the next
  // tick back.
  if (task_->Stopped()) task_->SetInterval(kPostIntervalMs);
}

void EventManager::PostText(int32_t type, intptr_t first, intptr_t second, std::string_view text) {
  const std::string with_nul(text);
  Post(type, first, second, with_nul.c_str(), with_nul.size() + 1);
}

void EventManager::OnTick(void* self) {
  static_cast<EventManager*>(self)->DeliverQueue();
}

void EventManager::DeliverQueue() {
  for (Queued& q : queue_) q.fresh = false;
  // Events posted by the deliveries below are appended fresh and wait for the next tick.
  for (Queued& q : queue_) {
    if (q.done || q.fresh) continue;
    q.done = true;
    // A false result means the manager and its queue are gone; return without touching them.
    if (!Deliver(q.event)) return;
  }
  queue_.remove_if([](const Queued& q) { return q.done; });
  UnlinkRemoved();
  // An empty queue stops the task until the next Post starts it again.
  if (queue_.empty()) task_->SetInterval(-1);
}

const EventAnswer* EventManager::Ask(int32_t type, intptr_t first, intptr_t second,
                                     const void* data, size_t length) {
  // current_ is the node that answers go into; a question asked during another question's delivery
  // nests under that question's current answer node.
  EventAnswer* const level = current_;
  // A new level below the current node replaces the answers of an earlier question there.
  level->child_ = std::make_unique<EventAnswer>();
  level->child_->parent_ = level;
  current_ = level->child_.get();

  const Event event = MakeEvent(type, EventMode::kAsked, first, second, data, length);
  // The answer tree was destroyed with the manager, so there is nothing to return.
  if (!Deliver(event)) return nullptr;

  // Drop the empty node that trails the answers.
  EventAnswer* const trailing = current_;
  current_ = level;
  // With no answers, the trailing node is the child itself: zero Answer calls leave prev_ null,
  // the child is dropped and null is returned.
  if (trailing->prev_ != nullptr) {
    trailing->prev_->next_.reset();
  } else {
    level->child_.reset();
  }
  return level->child_.get();
}

bool EventManager::Answer(const void* data, size_t length, intptr_t first, intptr_t second) {
  // At the root no question is being delivered, so there is nothing to answer.
  if (current_ == &root_) return false;
  EventAnswer* const answer = current_;
  answer->first_ = first;
  answer->second_ = second;
  answer->data_ = CopyOf(data, length);
  // Appends the empty node that the next answer fills, so answers chain in the order the
  // subscribers were called.
  answer->next_ = std::make_unique<EventAnswer>();
  answer->next_->prev_ = answer;
  answer->next_->parent_ = answer->parent_;
  current_ = answer->next_.get();
  return true;
}

bool EventManager::AnswerText(std::string_view text) {
  const std::string with_nul(text);
  // The NUL goes into the data so that Text finds the end.
  return Answer(with_nul.c_str(), with_nul.size() + 1);
}
