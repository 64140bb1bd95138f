// The history on its own: small payloads from the system heap, as the
// program's own free policy 0 releases them, and a callback that records
// every notification.
#include "palette/undo_history.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "platform/core/core.h"

namespace {

// Tokens are numbered blocks, all made before a test, so no two share an
// address while the test runs. A token handed to the history and no longer
// held by it has been released: the history owns its payloads, so a block it
// dropped without releasing would leak, and one it released twice would be a
// double free (both caught in the asan build).
constexpr int kTokens = 32;
void* tokens[kTokens];
std::set<int> given;
std::vector<std::pair<DWORD, DWORD>> notifications;

void RecordCounts(DWORD undo, DWORD redo) { notifications.emplace_back(undo, redo); }

void* Token(int i) {
    given.insert(i);
    return tokens[i];
}

bool Held(const void* payload) {
    for (const HistoryNode* node = undoHistory.oldest; node != nullptr; node = node->next) {
        if (node->payload == payload) return true;
    }
    return false;
}

using Counts = std::pair<DWORD, DWORD>;

class UndoHistoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (void*& token : tokens) token = GlobalAlloc(GMEM_FIXED, 1);
        given.clear();
        notifications.clear();
    }
    void TearDown() override {
        HistoryClear();
        HistoryInit(0, 2, nullptr);
        for (int i = 0; i < kTokens; ++i) {
            if (given.count(i) == 0) GlobalFree(tokens[i]);
        }
    }
    void Init(DWORD capacity) { HistoryInit(0, capacity, &RecordCounts); }
    static std::pair<DWORD, DWORD> Current() { return {HistoryUndoCount(), HistoryRedoCount()}; }
    static std::pair<DWORD, DWORD> LastNotified() { return notifications.back(); }
    static bool Released(int i) { return given.count(i) != 0 && !Held(tokens[i]); }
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
        Init(capacity);
        std::vector<void*> payloads(capacity + 1);
        for (void*& payload : payloads) payload = GlobalAlloc(GMEM_FIXED, 1);
        auto payload = [&](DWORD i) { return payloads[i]; };
        for (DWORD i = 0; i < capacity; ++i) {
            HistoryPush(payload(i));
        }
        EXPECT_EQ(LastNotified(), Counts(capacity, 0));

        const size_t calls = notifications.size();
        HistoryPush(payload(capacity));
        EXPECT_EQ(Current(), Counts(capacity, 0));
        EXPECT_EQ(notifications.size(), calls);  // full at position 0: no call
        EXPECT_FALSE(Held(payload(0)));
        EXPECT_TRUE(Held(payload(1)));

        // Storing the displayed palette drops one more.
        const int displayed = capacity == 4 ? 10 : 11;
        EXPECT_EQ(HistoryUndo(Token(displayed)), payload(capacity));
        EXPECT_FALSE(Held(payload(1)));
        EXPECT_EQ(Current(), Counts(capacity - 2, 1));
        EXPECT_EQ(LastNotified(), Counts(capacity - 2, 1));
        EXPECT_EQ(HistoryRedo(), Token(displayed));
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

// Without memory for a node the payload is released and the history stays
// exactly as it was, redo entries included.
TEST_F(UndoHistoryTest, APushWithoutMemoryKeepsTheHistory) {
    Init(65536);
    HistoryPush(Token(1));
    HistoryPush(Token(2));
    EXPECT_EQ(HistoryUndo(Token(10)), Token(2));
    const size_t calls = notifications.size();
    core::FailAllocation(1);
    EXPECT_FALSE(HistoryPush(Token(3)));
    EXPECT_TRUE(Released(3));
    EXPECT_EQ(Current(), Counts(1, 1));
    EXPECT_EQ(notifications.size(), calls);
    EXPECT_EQ(HistoryRedo(), Token(10));
}

}  // namespace
