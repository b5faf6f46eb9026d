// EventManager: the event manager through which the user-interface objects talk.
//
// Sheets, the tree, menus, toolbar, drop-downs and dialogs hold no references to each
// other. They subscribe a callback here, and anybody can send an event to all subscribers
// at once, post it for delivery on the next 10 ms tick, or ask a question and collect the
// subscribers' answers. Everything runs on the user-interface thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <string_view>
#include <vector>

#include "base/periodic_task.h"
#include "platform/timer_service.h"

// How an event reached the subscriber.
enum class EventMode : int32_t { kPosted = 0, kSent = 1, kAsked = 2 };

// One event as the subscribers see it. The manager owns it; it lives until the delivery ends.
struct Event {
  int32_t type = 0;
  EventMode mode = EventMode::kSent;
  intptr_t first = 0;         // an integer, or an object (see EvObjectArg)
  intptr_t second = 0;        // likewise
  std::vector<uint8_t> data;  // the manager's own copy of the sender's bytes

  // The data as text: up to the first NUL, or all of it when it holds none; empty without
  // data. Never reads past the data.
  std::string_view Text() const;
};

// Carries an object in an event argument, and gets it back.
inline intptr_t EvObjectArg(const void* object) {
  return reinterpret_cast<intptr_t>(object);
}
template <typename T>
T* EvObject(intptr_t argument) {
  return reinterpret_cast<T*>(argument);
}

// One answer to a question (EventManager::Ask). The manager owns it.
class EventAnswer {
 public:
  EventAnswer() = default;
  ~EventAnswer();
  EventAnswer(const EventAnswer&) = delete;
  EventAnswer& operator=(const EventAnswer&) = delete;

  intptr_t First() const { return first_; }
  intptr_t Second() const { return second_; }
  const std::vector<uint8_t>& Data() const { return data_; }
  // As Event::Text.
  std::string_view Text() const;

  // The next answer to the same question, in the order the subscribers were called; null
  // after the last.
  const EventAnswer* Next() const { return next_.get(); }

 private:
  friend class EventManager;

  intptr_t first_ = 0;
  intptr_t second_ = 0;
  std::vector<uint8_t> data_;
  std::unique_ptr<EventAnswer> next_;
  EventAnswer* prev_ = nullptr;
  EventAnswer* parent_ = nullptr;       // the answer node during whose delivery it was asked
  std::unique_ptr<EventAnswer> child_;  // first answer of a question asked below this node
};

class EventManager {
 public:
  // Called with the user data given when subscribing and the event.
  using Callback = void (*)(void* user, const Event& event);

  // Posted events are delivered by a 10 ms task on the given timer service (which must
  // outlive the manager); the task runs only while events are waiting.
  explicit EventManager(TimerService& timers);

  // Frees queued events undelivered, every subscription and every answer. Safe from inside
  // a delivery of this manager: the delivery stops there.
  ~EventManager();
  EventManager(const EventManager&) = delete;
  EventManager& operator=(const EventManager&) = delete;

  // Adds a subscriber, called first from now on (the latest subscriber is called first).
  // An identical (callback, user) pair is removed first, so subscribing twice leaves one
  // subscription. Callbacks at addresses below 0x10000 (in practice null) are ignored. A
  // subscriber added during a delivery is not called by that delivery.
  void Subscribe(Callback callback, void* user);

  // Removes every subscription of the pair; it is not called again, not even later in a
  // delivery that is running. Subscribers must unsubscribe before they are destroyed.
  void Unsubscribe(Callback callback, void* user);

  // Delivers the event at once to every subscriber. The data (length bytes, or none) is
  // copied. Subscribers may subscribe, unsubscribe, send, post and ask meanwhile.
  void Send(int32_t type, intptr_t first = 0, intptr_t second = 0, const void* data = nullptr,
            size_t length = 0);
  // Sends the text with its terminating NUL as the data.
  void SendText(int32_t type, intptr_t first, intptr_t second, std::string_view text);

  // Queues the event; it is delivered on a later tick of the 10 ms task, never at once.
  // Events posted while the queue is being delivered wait for the next tick.
  void Post(int32_t type, intptr_t first = 0, intptr_t second = 0, const void* data = nullptr,
            size_t length = 0);
  void PostText(int32_t type, intptr_t first, intptr_t second, std::string_view text);

  // Delivers the event at once like Send; subscribers that answer call Answer. Returns the
  // first answer (that of the subscriber called first), or null when nobody answered. The
  // answers stay valid until the next question at the same level: the next Ask from the
  // same place, or the end of the delivery a nested question was asked in.
  const EventAnswer* Ask(int32_t type, intptr_t first = 0, intptr_t second = 0,
                         const void* data = nullptr, size_t length = 0);

  // Answers the question being delivered with a copy of the data (and two optional values).
  // Outside the delivery of a question it does nothing and returns false.
  bool Answer(const void* data, size_t length, intptr_t first = 0, intptr_t second = 0);
  bool AnswerText(std::string_view text);

  // Subscriptions that are still called.
  size_t SubscriberCount() const;
  // Posted events not yet delivered.
  size_t QueuedCount() const { return queue_.size(); }

  // The delivery tick of posted events.
  static constexpr int32_t kPostIntervalMs = 10;

 private:
  struct Subscriber {
    Callback callback;
    void* user;
    bool removed;
  };
  struct Queued {
    Event event;
    bool done;
    bool fresh;
  };

  static Event MakeEvent(int32_t type, EventMode mode, intptr_t first, intptr_t second,
                         const void* data, size_t length);
  // Calls every subscriber not removed. False when the manager was destroyed meanwhile:
  // the caller must then return without touching any member.
  bool Deliver(const Event& event);
  void UnlinkRemoved();
  static void OnTick(void* self);
  void DeliverQueue();

  std::list<Subscriber> subscribers_;
  std::list<Queued> queue_;
  EventAnswer root_;
  EventAnswer* current_ = &root_;
  std::unique_ptr<PeriodicTask> task_;
  int delivering_ = 0;
  bool* gone_ = nullptr;  // set by the destructor for the innermost delivery running
};
