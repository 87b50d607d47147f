/*
 * Checks an event's handler list: call order, removal, changes made while it is being invoked, and
 * handlers whose component has died. Handlers append to a log, so one comparison covers both who
 * was called and in what order.
 */
#include <gtest/gtest.h>

#include "platform/core/event.h"
#include "support/recorder.h"

namespace ps::test {
namespace {

struct Listener {
    std::vector<std::string>* log;
    std::string name;
    void Hit() { log->push_back(name); }
    void Amount(float v) { log->push_back(name + std::to_string(static_cast<int>(v))); }
};

TEST(Event, InvokesInSubscriptionOrderWithTheArgument) {
    std::vector<std::string> log;
    Listener a{&log, "a"}, b{&log, "b"};
    Event<float> e;
    e.Add(&b, &Listener::Amount);
    e.Add(&a, &Listener::Amount);
    e.Add([&](float v) { log.push_back("lambda" + std::to_string(static_cast<int>(v))); });
    e.Invoke(3.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"b3", "a3", "lambda3"}));
}

TEST(Event, RemoveTakesOutOnlyThatHandler) {
    std::vector<std::string> log;
    Listener a{&log, "a"}, b{&log, "b"};
    Event<> e;
    e.Add(&a, &Listener::Hit);
    e.Add(&b, &Listener::Hit);
    e.Add(&a, &Listener::Hit);
    // A lambda has no object and method pair to be found by, so removal needs the handle returned
    // here.
    EventHandle h = e.Add([&] { log.push_back("l"); });
    e.Remove(&a, &Listener::Hit);  // one of the two 'a' subscriptions
    e.Remove(h);
    e.Invoke();
    // Subscribed as a, b, a. The result shows that the later a was taken out; dropping the first
    // would give b, a.
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(e.Count(), 2u);
}

TEST(Event, RemovingDuringInvokeSkipsTheRemovedAndAddingWaitsForNextInvoke) {
    std::vector<std::string> log;
    Listener b{&log, "b"};
    Event<> e;
    // Declared before the subscription so that the lambda can capture it by reference and read the
    // value assigned after Add returns.
    EventHandle self{};
    self = e.Add([&] {
        log.push_back("first");
        e.Remove(self);                // itself
        e.Remove(&b, &Listener::Hit);  // a later one
        e.Add([&] { log.push_back("added"); });
    });
    e.Add(&b, &Listener::Hit);
    e.Add([&] { log.push_back("last"); });
    e.Invoke();
    EXPECT_EQ(log, (std::vector<std::string>{"first", "last"}));
    log.clear();
    e.Invoke();
    EXPECT_EQ(log, (std::vector<std::string>{"last", "added"}));
}

TEST(Event, HandlerOfADestroyedComponentIsSkipped) {
    Journal j;  // outlives the engine, whose shutdown still writes to it
    EngineFixture f;
    Recorder* r = f.MakeRecorder(j, "r");
    Event<> e;
    // Awake serves as a plain handler here because it writes to the journal, so a call on the dead
    // component would show.
    e.Add(r, &Recorder::Awake);
    Destroy(r->GetGameObject());
    f.Ticks(1);
    // Drops the entries from creation and destruction, leaving just what Invoke might add.
    j.clear();
    e.Invoke();
    EXPECT_TRUE(j.empty());
    EXPECT_EQ(e.Count(), 0u);
}

}  // namespace
}  // namespace ps::test
