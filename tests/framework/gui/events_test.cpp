/*
 * Exercises EventBinding. A sender's event is bound to a receiver member through the receiver's
 * KorOwnEventPointer, and Fire calls that member with the sender and returns its result. Fire
 * answers 0 when nothing is bound or the receiver is gone. Each bound event holds a reference on
 * the event pointer, and a receiver that detaches inside its own handler stops later calls. Copies
 * of senders or receivers share neither bindings nor pointers.
 */
#include "framework/gui/events.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

class Sender : public KorObject<Sender> {
public:
    static constexpr const char16_t* kClassName = u"test::Sender";
    EventBinding<int> OnValue;
    EventBinding<> OnPing;
};

// The flags steer OnValue: destroyDuringCall detaches the receiver mid-call, and refire makes it
// fire the sender again with value - 1, keeping the nested result.
class Receiver : public KorObject<Receiver> {
public:
    static constexpr const char16_t* kClassName = u"test::Receiver";

    // Returns value * 10. With refire set, a fire of 2 runs the handler for 2, 1 and 0, stopping
    // at 0 because only positive values refire.
    int OnValue(CKorObject* sender, int value) {
        calls.push_back(value);
        lastSender = sender;
        if (destroyDuringCall) events.Detach();
        if (refire && value > 0) nested = static_cast<Sender*>(sender)->OnValue.Fire(sender, value - 1);
        return value * 10;
    }
    // The extra set with SetExtra is passed before the event arguments, so extra 7 and value 3
    // give 7 * 1000 + 3 = 7003.
    int OnValueWithExtra(CKorObject*, int32_t extra, int value) { return extra * 1000 + value; }
    void OnPing(CKorObject*) { ++pings; }

    std::vector<int> calls;
    CKorObject* lastSender = nullptr;
    bool destroyDuringCall = false;
    bool refire = false;
    int nested = -1;
    int pings = 0;
    KorOwnEventPointer events;
};

TEST(EventBinding, CallsTheBoundMemberAndReturnsItsResult) {
    Sender sender;
    Receiver receiver;
    EXPECT_EQ(sender.OnValue.Fire(&sender, 4), 0) << "an unbound event answers 0";
    sender.OnValue.Bind<&Receiver::OnValue>(receiver.events.For(&receiver));
    EXPECT_TRUE(sender.OnValue.IsBound());
    EXPECT_EQ(sender.OnValue.Fire(&sender, 4), 40);
    EXPECT_EQ(receiver.calls, std::vector<int>{4});
    EXPECT_EQ(receiver.lastSender, &sender);

    // Handlers returning nothing count as 0; handlers may take the extra data.
    sender.OnPing.Bind<&Receiver::OnPing>(receiver.events.For(&receiver));
    EXPECT_EQ(sender.OnPing.Fire(&sender), 0);
    EXPECT_EQ(receiver.pings, 1);
    sender.OnValue.Bind<&Receiver::OnValueWithExtra>(receiver.events.For(&receiver));
    sender.OnValue.SetExtra(7);
    EXPECT_EQ(sender.OnValue.Fire(&sender, 3), 7003);

    sender.OnValue.Clear();
    EXPECT_FALSE(sender.OnValue.IsBound());
    EXPECT_EQ(sender.OnValue.Fire(&sender, 4), 0);
}

TEST(EventBinding, ReferencesFollowTheTarget) {
    Sender sender;
    Receiver first;
    Receiver second;
    CKorEventObjectPointer* a = first.events.For(&first);
    CKorEventObjectPointer* b = second.events.For(&second);
    EXPECT_EQ(a->RefCount(), 1);

    sender.OnValue.Bind<&Receiver::OnValue>(a);
    // Each event bound to a adds one reference. Rebinding the same event with the same target
    // leaves the count unchanged. Rebinding it to b moves the reference, and binding a null
    // callback releases it.
    EXPECT_EQ(a->RefCount(), 2);
    // Binding a new handler with the same target keeps the count.
    sender.OnValue.Bind<&Receiver::OnValueWithExtra>(a);
    sender.OnPing.Bind<&Receiver::OnPing>(a);
    EXPECT_EQ(a->RefCount(), 3);

    sender.OnValue.Bind<&Receiver::OnValue>(b);
    EXPECT_EQ(a->RefCount(), 2);
    EXPECT_EQ(b->RefCount(), 2);
    sender.OnValue.Set(nullptr, b);
    EXPECT_EQ(b->RefCount(), 1) << "binding no callback empties the binding";
    sender.OnPing.Clear();
    EXPECT_EQ(a->RefCount(), 1);
}

TEST(EventBinding, AReceiverThatIsGoneIsNeverCalled) {
    Sender sender;
    auto receiver = std::make_unique<Receiver>();
    CKorEventObjectPointer* target = receiver->events.For(receiver.get());
    sender.OnValue.Bind<&Receiver::OnValue>(target);
    // The extra reference keeps the pointer object alive after the receiver is destroyed, so its
    // state can still be read. Release at the end gives that reference back.
    target->AddRef();  // keep it readable after the receiver is gone
    receiver.reset();
    EXPECT_FALSE(target->HasReceiver());
    EXPECT_EQ(target->RefCount(), 2) << "the binding still holds the pointer";
    EXPECT_EQ(sender.OnValue.Fire(&sender, 1), 0);
    target->Release();
}

TEST(EventBinding, DestroyingTheReceiverInsideItsHandlerStopsLaterCalls) {
    Sender sender;
    Receiver receiver;
    receiver.refire = true;
    receiver.destroyDuringCall = true;
    sender.OnValue.Bind<&Receiver::OnValue>(receiver.events.For(&receiver));
    // The first call detaches the receiver; its nested fire finds nobody.
    EXPECT_EQ(sender.OnValue.Fire(&sender, 2), 20);
    EXPECT_EQ(receiver.calls, std::vector<int>{2});
    EXPECT_EQ(receiver.nested, 0);
    EXPECT_EQ(sender.OnValue.Fire(&sender, 5), 0);
}

TEST(EventBinding, NestedCallsReachALiveReceiver) {
    Sender sender;
    Receiver receiver;
    receiver.refire = true;
    CKorEventObjectPointer* target = receiver.events.For(&receiver);
    sender.OnValue.Bind<&Receiver::OnValue>(target);
    EXPECT_EQ(sender.OnValue.Fire(&sender, 2), 20);
    EXPECT_EQ(receiver.calls, (std::vector<int>{2, 1, 0}));
    // Nesting counts calls in progress on the target and is back to 0 once all three nested calls
    // have returned.
    EXPECT_EQ(target->Nesting(), 0);
}

TEST(EventBinding, CopiesGetNoBindingsAndTheirOwnPointer) {
    Sender sender;
    Receiver receiver;
    sender.OnValue.Bind<&Receiver::OnValue>(receiver.events.For(&receiver));
    // A copied sender gets events with no bindings. A copied receiver gets its own event pointer,
    // so the copy's fire reaches only the copied receiver.
    Sender copy = sender;
    EXPECT_FALSE(copy.OnValue.IsBound());
    EXPECT_TRUE(sender.OnValue.IsBound());

    Receiver receiverCopy = receiver;
    EXPECT_NE(receiverCopy.events.For(&receiverCopy), receiver.events.For(&receiver));
    copy.OnValue.Bind<&Receiver::OnValue>(receiverCopy.events.For(&receiverCopy));
    copy.OnValue.Fire(&copy, 9);
    EXPECT_EQ(receiverCopy.calls, std::vector<int>{9});
    EXPECT_TRUE(receiver.calls.empty());
}

}  // namespace
