// Named actions: lookup along the class chain, invocations and the performSelector family.
#include <gtest/gtest.h>

#include "tests/uikit/foundation/ObjectProbe.h"
#include "uikit/foundation/dArray.h"
#include "uikit/foundation/dInvocation.h"
#include "uikit/foundation/dValue.h"

using namespace Kestrin;

namespace {

// Records each action's name and argument count.
class Target : public dObject {
    D_DECLARE_CLASS(Target, dObject)

public:
    std::vector<std::string> calls;
    int32_t lastArgumentCount = -1;
    dObject* lastArgument = nullptr;

    dObject* action(dArray* arguments) {
        note("Target.action", arguments);
        return nullptr;
    }
    virtual dObject* ping(dArray* arguments) {
        note("Target.ping", arguments);
        return nullptr;
    }
    // Returns a new autoreleased number counting the calls.
    dObject* count(dArray* arguments) {
        note("Target.count", arguments);
        return dNumber::numberWithInteger(int(calls.size()));
    }

protected:
    void note(const char* what, dArray* arguments) {
        calls.push_back(what);
        lastArgumentCount = arguments ? arguments->count() : -1;
        lastArgument = arguments && arguments->count() ? arguments->objectAtIndex(0) : nullptr;
    }
};

class SubTarget : public Target {
    D_DECLARE_CLASS(SubTarget, Target)

public:
    dObject* action(dArray* arguments) {
        note("SubTarget.action", arguments);
        return nullptr;
    }
    dObject* ping(dArray* arguments) override {
        note("SubTarget.ping", arguments);
        return nullptr;
    }
};

class Plain : public dObject {
    D_DECLARE_CLASS(Plain, dObject)
};

template <class T>
T* make() {
    T* object = T::_alloc_impl();
    object->init();
    return object;
}

}  // namespace

D_IMPLEMENT_CLASS(Target);
D_IMPLEMENT_CLASS(SubTarget);
D_IMPLEMENT_CLASS(Plain);
D_INSTALL_SELECTOR(Target, action);
D_INSTALL_SELECTOR(Target, ping);
D_INSTALL_SELECTOR(Target, count);
D_INSTALL_SELECTOR(SubTarget, action);

using Actions = PoolScope;

TEST_F(Actions, LookupAlongTheClassChain) {
    dobj_ptr<SubTarget> sub(make<SubTarget>());
    dobj_ptr<Target> base(make<Target>());
    sub->performSelector("action");  // the subclass's own action hides the base's
    sub->performSelector("count");   // inherited
    sub->performSelector("ping");    // registered as a virtual member: the override runs
    base->performSelector("action");
    EXPECT_EQ(sub->calls, (std::vector<std::string>{"SubTarget.action", "Target.count", "SubTarget.ping"}));
    EXPECT_EQ(base->calls, std::vector<std::string>{"Target.action"});
    std::string text = "action";  // another pointer, equal characters
    EXPECT_TRUE(base->respondsToSelector(text.c_str()));
    EXPECT_FALSE(base->respondsToSelector("Action"));  // case matters
    EXPECT_FALSE(base->respondsToSelector("missing"));
    EXPECT_FALSE(Plain::staticClass()->respondsToSelector("action"));
    EXPECT_TRUE(dSelectorsAreEqual("a", "a"));
    EXPECT_FALSE(dSelectorsAreEqual("a", nullptr));
}

TEST_F(Actions, ArgumentsEndAtTheFirstNull) {
    dobj_ptr<Target> target(make<Target>());
    dobj_ptr<Probe> a(Probe::make(1)), b(Probe::make(2));
    target->performSelector("action");
    EXPECT_EQ(target->lastArgumentCount, -1);  // no objects: no argument list
    target->performSelector("action", a.get(), b.get());
    EXPECT_EQ(target->lastArgumentCount, 2);
    EXPECT_EQ(target->lastArgument, a.get());
    target->performSelector("action", nullptr, b.get());
    EXPECT_EQ(target->lastArgumentCount, -1);  // the null ends the list, even in the two-object form
    target->invokeSelector("action", a.get(), b.get(), a.get(), static_cast<dObject*>(nullptr));
    EXPECT_EQ(target->lastArgumentCount, 3);

    dInvocation* fresh = dInvocation::_alloc_impl()->initWithParamsNew(target.get(), "action", nullptr);
    fresh->invoke();
    EXPECT_EQ(target->lastArgumentCount, 0);  // always a list, here an empty one
    fresh->release();
    EXPECT_EQ(int(a->retainCount), 1);  // every argument list let go of its objects
}

TEST_F(Actions, InvokingTwiceKeepsTheSecondResult) {
    dobj_ptr<Target> target(make<Target>());
    dInvocation* invocation = dInvocation::_alloc_impl()->initWithParams(target.get(), "count", nullptr);
    ASSERT_NE(invocation, nullptr);
    EXPECT_EQ(int(target->retainCount), 2);  // the invocation holds its target
    invocation->invoke();
    dObject* first = invocation->returnValue();
    invocation->invoke();
    EXPECT_EQ(target->calls.size(), 2u);
    EXPECT_EQ(dobj_cast<dValue>(invocation->returnValue())->intValue(), 2);
    EXPECT_NE(invocation->returnValue(), first);
    dobj_ptr<SubTarget> other(make<SubTarget>());
    invocation->invokeWithTarget(other.get());
    EXPECT_EQ(other->calls, std::vector<std::string>{"Target.count"});
    invocation->invokeWithTarget(nullptr);  // nothing happens
    invocation->release();
    EXPECT_EQ(int(target->retainCount), 1);
}

TEST_F(Actions, AnUnknownSelectorPrintsAndCallsNothing) {
    dobj_ptr<Target> target(make<Target>());
    testing::internal::CaptureStdout();
    dObject* result = target->performSelector("missing");
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(result, nullptr);
    EXPECT_TRUE(target->calls.empty());
    EXPECT_EQ(out, "not impl>> void Kestrin::dInvocation::invokeWithTarget(Kestrin::dObject*)\n");
    EXPECT_EQ(dInvocation::_alloc_impl()->initWithParams(target.get(), nullptr, nullptr), nullptr);
    EXPECT_EQ(int(target->retainCount), 1);
}

TEST_F(Actions, ArraysPerformOnEveryMember) {
    NSMutableArray* array = NSMutableArray::_alloc_impl()->init();
    for (int i = 0; i < 3; ++i) {
        Target* t = make<Target>();
        array->addObject(t);
        t->release();
    }
    dobj_ptr<Probe> argument(Probe::make(9));
    array->makeObjectsPerformSelector("action");
    array->makeObjectsPerformSelector("ping", argument.get());
    for (int32_t i = 0; i < 3; ++i) {
        Target* t = dobj_cast<Target>(array->objectAtIndex(i));
        EXPECT_EQ(t->calls, (std::vector<std::string>{"Target.action", "Target.ping"}));
        EXPECT_EQ(t->lastArgument, argument.get());
    }
    array->release();
}
