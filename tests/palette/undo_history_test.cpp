// The history on its own: fake payloads released through a counting routine,
// and a callback that records every notification.
#include "palette/undo_history.h"

#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

namespace {

// Payloads are the addresses of these tokens; releasing one counts it.
int tokens[64];
std::map<const void*, int> releases;
std::vector<std::pair<DWORD, DWORD>> notifications;

void CountRelease(void* payload) { ++releases[payload]; }
void RecordCounts(DWORD undo, DWORD redo) { notifications.emplace_back(undo, redo); }

void* Token(int i) { return &tokens[i]; }

using Counts = std::pair<DWORD, DWORD>;

class UndoHistoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        releases.clear();
        notifications.clear();
    }
    void TearDown() override {
        HistoryClear();
        // Every payload is released at most once.
        for (const auto& [payload, times] : releases) {
            EXPECT_EQ(times, 1) << "payload released " << times << " times";
        }
        HistoryInit(~ULONG_PTR{0}, 2, nullptr);
    }
    void Init(DWORD capacity) {
        HistoryInit(reinterpret_cast<ULONG_PTR>(&CountRelease), capacity, &RecordCounts);
    }
    static std::pair<DWORD, DWORD> Current() { return {HistoryUndoCount(), HistoryRedoCount()}; }
    static std::pair<DWORD, DWORD> LastNotified() { return notifications.back(); }
    static bool Released(int i) { return releases.count(Token(i)) != 0; }
};

// Tokens 1..3 are the palettes before three changes, 10.. the displayed
// palette handed to each Undo, 0 stands for none.
TEST_F(UndoHistoryTest, ThreeChangesUndoneAndRedone) {
    Init(65536);
    EXPECT_EQ(LastNotified(), Counts(0, 0));
    for (int i = 1; i <= 3; ++i) {
        HistoryPush(Token(i));
    }
    EXPECT_EQ(LastNotified(), Counts(3, 0));

    struct Step {
        bool undo;
        int returned;
        Counts counts;
    };
    const Step steps[] = {
        {true, 3, {2, 1}},  {true, 2, {1, 2}},  {true, 1, {0, 3}},
        {false, 2, {1, 2}}, {false, 3, {2, 1}}, {false, 10, {3, 0}},
    };
    int nextCurrent = 10;
    for (const Step& step : steps) {
        void* result = step.undo ? HistoryUndo(Token(nextCurrent++)) : HistoryRedo();
        EXPECT_EQ(result, Token(step.returned));
        EXPECT_EQ(Current(), step.counts);
        EXPECT_EQ(LastNotified(), step.counts);
    }
    EXPECT_EQ(undoHistory.count, 4u);
    // The first Undo kept its displayed palette; the later ones were copies.
    EXPECT_FALSE(Released(10));
    EXPECT_TRUE(Released(11));
    EXPECT_TRUE(Released(12));

    // Nothing left to redo: no change, no call.
    const size_t calls = notifications.size();
    EXPECT_EQ(HistoryRedo(), nullptr);
    EXPECT_EQ(Current(), Counts(3, 0));
    EXPECT_EQ(notifications.size(), calls);
}

TEST_F(UndoHistoryTest, NewChangeAfterUndoDropsTheRedoEntries) {
    Init(65536);
    for (int i = 1; i <= 3; ++i) {
        HistoryPush(Token(i));
    }
    EXPECT_EQ(HistoryUndo(Token(10)), Token(3));
    HistoryPush(Token(4));
    EXPECT_EQ(Current(), Counts(3, 0));
    EXPECT_EQ(LastNotified(), Counts(3, 0));
    EXPECT_TRUE(Released(3));
    EXPECT_TRUE(Released(10));
    EXPECT_FALSE(Released(2));
    EXPECT_EQ(HistoryUndo(Token(11)), Token(4));
    EXPECT_EQ(HistoryUndo(Token(12)), Token(2));
}

TEST_F(UndoHistoryTest, NewChangeAfterEverythingUndoneKeepsTheOldest) {
    Init(65536);
    for (int i = 1; i <= 3; ++i) {
        HistoryPush(Token(i));
    }
    for (int i = 0; i < 3; ++i) {
        HistoryUndo(Token(10 + i));
    }
    EXPECT_EQ(Current(), Counts(0, 3));

    // A further Undo gives the displayed palette back, notifying unchanged counts.
    const size_t calls = notifications.size();
    EXPECT_EQ(HistoryUndo(Token(20)), Token(1));
    EXPECT_TRUE(Released(20));
    EXPECT_EQ(notifications.size(), calls + 1);
    EXPECT_EQ(LastNotified(), Counts(0, 3));

    HistoryPush(Token(4));
    EXPECT_EQ(Current(), Counts(2, 0));
    EXPECT_EQ(undoHistory.count, 2u);
    EXPECT_FALSE(Released(1));
    EXPECT_TRUE(Released(2) && Released(3) && Released(10));
    EXPECT_EQ(HistoryUndo(Token(21)), Token(4));
    EXPECT_EQ(HistoryUndo(Token(22)), Token(1));
    EXPECT_EQ(Current(), Counts(0, 2));
}

// The same rule holds at every capacity; 4 keeps it small, 65536 is the program's.
TEST_F(UndoHistoryTest, FullHistoryDropsTheOldest) {
    for (DWORD capacity : {4u, 65536u}) {
        SCOPED_TRACE(capacity);
        HistoryClear();
        releases.clear();
        Init(capacity);
        // Fake payloads beyond the token array: addresses no one dereferences.
        auto payload = [](DWORD i) { return reinterpret_cast<void*>(0x100000 + 16 * ULONG_PTR{i}); };
        for (DWORD i = 0; i < capacity; ++i) {
            HistoryPush(payload(i));
        }
        EXPECT_EQ(LastNotified(), Counts(capacity, 0));

        const size_t calls = notifications.size();
        HistoryPush(payload(capacity));
        EXPECT_EQ(Current(), Counts(capacity, 0));
        EXPECT_EQ(notifications.size(), calls);  // full at position 0: no call
        EXPECT_EQ(releases.count(payload(0)), 1u);

        // Storing the displayed palette drops one more.
        EXPECT_EQ(HistoryUndo(Token(10)), payload(capacity));
        EXPECT_EQ(releases.count(payload(1)), 1u);
        EXPECT_EQ(Current(), Counts(capacity - 2, 1));
        EXPECT_EQ(LastNotified(), Counts(capacity - 2, 1));
        EXPECT_EQ(HistoryRedo(), Token(10));
    }
}

TEST_F(UndoHistoryTest, EmptyHistoryAndClear) {
    Init(65536);
    const size_t calls = notifications.size();
    EXPECT_EQ(HistoryUndo(Token(10)), nullptr);
    EXPECT_TRUE(Released(10));
    EXPECT_EQ(HistoryRedo(), nullptr);
    EXPECT_EQ(notifications.size(), calls);
    EXPECT_EQ(Current(), Counts(0, 0));

    HistoryPush(Token(1));
    HistoryPush(Token(2));
    HistoryUndo(Token(11));
    HistoryClear();
    EXPECT_EQ(LastNotified(), Counts(0, 0));
    EXPECT_EQ(undoHistory.count, 0u);
    EXPECT_EQ(undoHistory.oldest, nullptr);
    EXPECT_TRUE(Released(1) && Released(2) && Released(11));

    // The history works again after a clear.
    HistoryPush(Token(3));
    EXPECT_EQ(HistoryUndo(Token(12)), Token(3));
}

TEST_F(UndoHistoryTest, FreePolicyDecidesHowPayloadsGo) {
    // 1..65535 and all bits set release nothing (0, the system heap, is the
    // program's own and runs in every test that goes through RecordUndo).
    for (ULONG_PTR policy : {ULONG_PTR{1}, ULONG_PTR{65535}, ~ULONG_PTR{0}}) {
        HistoryInit(policy, 4, nullptr);
        HistoryPush(Token(1));
        HistoryClear();
        EXPECT_FALSE(Released(1));
    }
}

}  // namespace
