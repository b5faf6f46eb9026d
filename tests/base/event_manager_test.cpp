/*
 * Tests EventManager with Listener objects that log each call as "name:type". The newest
 * subscriber is called first. Send delivers at once, while Post queues events that a timer on the
 * ManualClock delivers later. Ask gathers the answers given during its delivery into a chain, and
 * deleting the manager inside a delivery ends that delivery. The fixture owns the listeners and
 * the manager, and TakeLog drains the log between checks.
 */
#include "base/event_manager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "support/manual_clock.h"

namespace {

// A subscriber that logs "name:type" and then does whatever the test gives it to do.
struct Listener {
  std::string name;
  std::vector<std::string>* log;
  std::function<void(const Event&)> action;

  // The manager passes back the Listener's address as user. The test's action runs after the log
  // entry, so the log records the call even when the action unsubscribes or deletes the manager.
  static void On(void* user, const Event& event) {
    auto* self = static_cast<Listener*>(user);
    self->log->push_back(self->name + ":" + std::to_string(event.type));
    if (self->action) self->action(event);
  }
};

class EventManagerTest : public ::testing::Test {
 protected:
  Listener& Add(const std::string& name, std::function<void(const Event&)> action = nullptr) {
    // Listeners sit behind unique_ptr so that the references Add returns, and the addresses given
    // to Subscribe, stay valid when the vector grows.
    listeners_.push_back(std::make_unique<Listener>(Listener{name, &log_, std::move(action)}));
    return *listeners_.back();
  }
  void Subscribe(Listener& l) { man_.Subscribe(&Listener::On, &l); }
  void Unsubscribe(Listener& l) { man_.Unsubscribe(&Listener::On, &l); }
  std::vector<std::string> TakeLog() { return std::exchange(log_, {}); }

  ManualClock clock_;
  // It is declared after clock_, so the manager is built after its clock and destroyed before it.
  EventManager man_{clock_};
  std::vector<std::string> log_;
  std::vector<std::unique_ptr<Listener>> listeners_;
};

using Log = std::vector<std::string>;

TEST_F(EventManagerTest, LatestSubscriberFirstAndSubscribingTwiceLeavesOne) {
  Listener& a = Add("a");
  Listener& b = Add("b");
  Subscribe(a);
  Subscribe(b);
  man_.Send(9);
  EXPECT_EQ(TakeLog(), (Log{"b:9", "a:9"}));

  Subscribe(a);  // replaces the old subscription and moves to the front
  EXPECT_EQ(man_.SubscriberCount(), 2u);
  man_.Send(9);
  EXPECT_EQ(TakeLog(), (Log{"a:9", "b:9"}));

  man_.Subscribe(nullptr, &a);  // ignored
  EXPECT_EQ(man_.SubscriberCount(), 2u);
  Unsubscribe(a);
  Unsubscribe(a);  // nothing left to remove
  man_.Send(20);
  EXPECT_EQ(TakeLog(), (Log{"b:20"}));
}

// The subscription order victim, quitter, changer makes the calls run changer, quitter, victim.
// changer removes victim before it is reached, and late joins at the front so it misses this
// round. quitter removes itself while running, so the next Send reaches only late and changer.
TEST_F(EventManagerTest, ChangesDuringADeliveryTakeEffectSafely) {
  Listener& late = Add("late");
  Listener& victim = Add("victim");
  Listener& quitter = Add("quitter");
  Listener& changer = Add("changer", [&](const Event&) {
    Unsubscribe(victim);  // further down the ring: not called any more
    Subscribe(late);      // goes to the front, behind this delivery
  });
  quitter.action = [&](const Event&) { Unsubscribe(quitter); };
  Subscribe(victim);
  Subscribe(quitter);
  Subscribe(changer);
  man_.Send(21);
  EXPECT_EQ(TakeLog(), (Log{"changer:21", "quitter:21"}));
  changer.action = nullptr;
  man_.Send(21);
  EXPECT_EQ(TakeLog(), (Log{"late:21", "changer:21"}));
  EXPECT_EQ(man_.SubscriberCount(), 2u);
}

TEST_F(EventManagerTest, EventsCarryArgumentsAndTheirOwnCopyOfTheData) {
  std::vector<Event> seen;
  Listener& l = Add("l", [&](const Event& e) { seen.push_back(e); });
  Subscribe(l);
  int object = 0;
  // The three events land in seen in this order: the sent text, the Send(13) below, and then the
  // posted block once the interval has passed.
  man_.SendText(4, 0x8000000F, EvObjectArg(&object), "Ready");
  char block[4] = {'a', 'b', 'c', 'd'};  // no NUL
  man_.Post(19, -1, 2, block, sizeof block);
  std::memset(block, 'x', sizeof block);  // the queued event keeps its copy
  man_.Send(13);
  clock_.Advance(EventManager::kPostIntervalMs);

  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].mode, EventMode::kSent);
  EXPECT_EQ(seen[0].first, 0x8000000F);
  EXPECT_EQ(EvObject<int>(seen[0].second), &object);
  EXPECT_EQ(seen[0].data.size(), 6u);  // sent with its NUL
  EXPECT_EQ(seen[0].Text(), "Ready");
  EXPECT_TRUE(seen[1].data.empty());
  EXPECT_EQ(seen[1].Text(), "");
  EXPECT_EQ(seen[2].mode, EventMode::kPosted);
  EXPECT_EQ(seen[2].first, -1);
  EXPECT_EQ(seen[2].Text(), "abcd");  // stops at the end of the data
}

// Both posts arrive together 10 ms after the first one. The second post, 4 ms in, does not move
// that delivery, and nothing is delivered at the moment of posting.
TEST_F(EventManagerTest, PostedEventsArriveInOrderOnTheNextTickNeverAtOnce) {
  Listener& l = Add("l");
  Subscribe(l);
  EXPECT_EQ(clock_.TimerCount(), 0u);  // no tick while nothing waits
  man_.Post(13);
  clock_.Advance(4);
  man_.Post(14);
  EXPECT_TRUE(TakeLog().empty());
  clock_.Advance(5);
  EXPECT_TRUE(TakeLog().empty());
  clock_.Advance(1);
  EXPECT_EQ(TakeLog(), (Log{"l:13", "l:14"}));
  EXPECT_EQ(man_.QueuedCount(), 0u);
  EXPECT_EQ(clock_.TimerCount(), 0u);  // the tick stops with the queue empty
}

// An event posted while a delivery runs waits a whole further interval, so 15 arrives 10 ms after
// 13 was delivered rather than on the same tick.
TEST_F(EventManagerTest, EventPostedDuringADeliveryArrivesOnTheFollowingTick) {
  Listener& reposter = Add("r", [&](const Event& e) {
    if (e.type == 13) man_.Post(15);
  });
  Subscribe(reposter);
  man_.Post(13);
  clock_.Advance(10);
  EXPECT_EQ(TakeLog(), (Log{"r:13"}));
  EXPECT_EQ(man_.QueuedCount(), 1u);
  clock_.Advance(9);
  EXPECT_TRUE(TakeLog().empty());
  clock_.Advance(1);
  EXPECT_EQ(TakeLog(), (Log{"r:15"}));

  // Posting from inside a sent event is no different.
  reposter.action = [&](const Event& e) {
    if (e.type == 21) man_.Post(16);
  };
  man_.Send(21);
  EXPECT_EQ(TakeLog(), (Log{"r:21"}));
  clock_.Advance(10);
  EXPECT_EQ(TakeLog(), (Log{"r:16"}));
}

TEST_F(EventManagerTest, AskWithoutAnswersReturnsNone) {
  Listener& silent = Add("silent");
  EXPECT_EQ(man_.Ask(25), nullptr);  // nobody subscribed
  Subscribe(silent);
  EXPECT_EQ(man_.Ask(25), nullptr);
  EXPECT_EQ(TakeLog(), (Log{"silent:25"}));
}

// newer was subscribed last and is called first. The chain holds the answers in call order, so
// newer's record heads it, followed by older's text with First() left at 0.
TEST_F(EventManagerTest, AnswersComeBackFirstSubscriberFirst) {
  Listener& older = Add("older", [&](const Event& e) {
    EXPECT_EQ(e.mode, EventMode::kAsked);
    man_.AnswerText("Channels");
  });
  Listener& newer = Add("newer", [&](const Event&) {
    const char record[3] = {1, 2, 3};
    man_.Answer(record, sizeof record, 7, 8);
  });
  Subscribe(older);
  Subscribe(newer);
  const EventAnswer* answer = man_.Ask(12);
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(answer->Data(), (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_EQ(answer->First(), 7);
  EXPECT_EQ(answer->Second(), 8);
  ASSERT_NE(answer->Next(), nullptr);
  EXPECT_EQ(answer->Next()->Text(), "Channels");
  EXPECT_EQ(answer->Next()->First(), 0);
  EXPECT_EQ(answer->Next()->Next(), nullptr);
}

// a is called first and asks 2 from inside its own delivery. a also receives 2 but gives no
// answer, so the inner chain holds only b's B2. The outer chain gets a's A1 and then b's B1.
TEST_F(EventManagerTest, QuestionAskedWhileAnsweringGetsItsOwnLevel) {
  std::vector<std::string> inner;
  Listener& b = Add("b", [&](const Event& e) { man_.AnswerText(e.type == 2 ? "B2" : "B1"); });
  Listener& a = Add("a", [&](const Event& e) {
    if (e.type != 1) return;
    for (const EventAnswer* ans = man_.Ask(2); ans != nullptr; ans = ans->Next()) {
      inner.emplace_back(ans->Text());
    }
    man_.AnswerText("A1");
  });
  Subscribe(b);
  Subscribe(a);
  std::vector<std::string> outer;
  for (const EventAnswer* ans = man_.Ask(1); ans != nullptr; ans = ans->Next()) {
    outer.emplace_back(ans->Text());
  }
  EXPECT_EQ(inner, (std::vector<std::string>{"B2"}));
  EXPECT_EQ(outer, (std::vector<std::string>{"A1", "B1"}));

  // The next question at the top replaces the answers of the last one.
  a.action = nullptr;
  const EventAnswer* again = man_.Ask(1);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->Text(), "B1");
  EXPECT_EQ(again->Next(), nullptr);
}

// Answering returns false both with no question pending and inside a plain Send delivery, yet the
// same listener's answer is kept during Ask.
TEST_F(EventManagerTest, AnswerOutsideAQuestionIsIgnored) {
  bool answered = true;
  Listener& l = Add("l", [&](const Event&) { answered = man_.AnswerText("stray"); });
  Subscribe(l);
  EXPECT_FALSE(man_.AnswerText("nobody asked"));
  man_.Send(9);
  EXPECT_FALSE(answered);
  EXPECT_EQ(man_.Ask(25)->Text(), "stray");  // a real question still works afterwards
}

// killer was subscribed last and is called first for event 13. Deleting the manager there keeps
// never from being called and drops event 14.
TEST(EventManagerLifetimeTest, ManagerDestroyedInsideItsOwnPostedDeliveryStopsThere) {
  ManualClock clock;
  auto* man = new EventManager(clock);
  std::vector<std::string> log;
  Listener never{"never", &log, nullptr};
  Listener killer{"killer", &log, [&](const Event&) { delete man; }};
  man->Subscribe(&Listener::On, &never);
  man->Subscribe(&Listener::On, &killer);
  man->Post(13);
  man->Post(14);
  clock.Advance(10);
  EXPECT_EQ(log, (Log{"killer:13"}));
  clock.Advance(1);
  EXPECT_EQ(clock.TimerCount(), 0u);  // its task freed itself after the delivery
}

// Deleting the manager during a Send also drops the queued 13 and removes the manager's timer at
// once.
TEST(EventManagerLifetimeTest, ManagerDestroyedInsideASendStopsThere) {
  ManualClock clock;
  auto* man = new EventManager(clock);
  std::vector<std::string> log;
  Listener never{"never", &log, nullptr};
  Listener killer{"killer", &log, [&](const Event&) { delete man; }};
  man->Subscribe(&Listener::On, &never);
  man->Subscribe(&Listener::On, &killer);
  man->Post(13);
  man->Send(1);
  EXPECT_EQ(log, (Log{"killer:1"}));
  EXPECT_EQ(clock.TimerCount(), 0u);
}

// Destroying the manager with an event still queued delivers nothing and leaves no timer behind.
TEST(EventManagerLifetimeTest, QueuedEventsAreDroppedWithTheManager) {
  ManualClock clock;
  std::vector<std::string> log;
  Listener l{"l", &log, nullptr};
  {
    EventManager man(clock);
    man.Subscribe(&Listener::On, &l);
    man.PostText(4, 0, 0, "status");
  }
  clock.Advance(100);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(clock.TimerCount(), 0u);
}

}  // namespace
