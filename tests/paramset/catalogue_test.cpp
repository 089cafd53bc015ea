/*
 * Checks the parameter catalogue by looking its rows up in several ways: by wire number, by place
 * in the file, and by control. Other tests walk the whole table and gather values in sets, where a
 * repeated value or a missing one shows in the insert result or the size. No test changes the
 * table, so they can run in any order. A new row usually means new expected numbers here.
 */
#include "paramset/catalogue.h"

#include <gtest/gtest.h>
#include <set>

using namespace paramset;

TEST(Catalogue, WireNumbersOfBothSets) {
    for (int w = 0; w <= 25; ++w)
        ASSERT_NE(rowOfWire(Set::System, w), nullptr) << "S" << w;
    for (int w = 0; w <= 29; ++w)
        ASSERT_NE(rowOfWire(Set::Part, w), nullptr) << "P" << w;
    EXPECT_EQ(rowOfWire(Set::System, 26), nullptr);
    EXPECT_EQ(rowOfWire(Set::Part, 30), nullptr);
    // One text box, txtTime, serves five wire numbers, and clockPiece tells them apart from 0 to
    // 4: wire 21 is piece 2.
    for (int w = 19; w <= 23; ++w) {
        EXPECT_EQ(rowOfWire(Set::System, w)->box, Tx::txtTime);
        EXPECT_EQ(rowOfWire(Set::System, w)->clockPiece, w - 19);
    }
}

TEST(Catalogue, EveryControlBelongsToOneRow) {
    std::set<int> bars, options;
    for (const ParameterRow& r : ParameterCatalogue()) {
        if (r.scroll) {
            EXPECT_TRUE(bars.insert(index(r.scroll->bar)).second) << nameOf(r.scroll->bar);
        }
        for (const Choice& c : r.choices)
            EXPECT_TRUE(options.insert(index(c.option)).second) << nameOf(c.option);
    }
    EXPECT_EQ(bars.size(), 35u);
    EXPECT_EQ(options.size(), 31u);
    // Going from a box to its row and back must give the same box, which also shows that no box
    // lacks a row.
    for (int t = 0; t < kTextBoxCount; ++t)
        EXPECT_EQ(index(rowOf(static_cast<Tx>(t)).box), t);
}

TEST(Catalogue, FilePositionsFillEachLineOnce) {
    for (int line = 1; line <= 3; ++line) {
        // Lines count from 1 but positions from 0, hence line - 1 for the array of field counts.
        for (int pos = 0; pos < kFileLineFields[line - 1]; ++pos) {
            if (line == 2 && pos == 0) {
                EXPECT_EQ(rowAt(2, 0), nullptr); // the part number
                continue;
            }
            ASSERT_NE(rowAt(line, pos), nullptr) << line << "." << pos;
        }
    }
    // Spot checks against the layout table.
    EXPECT_EQ(rowAt(1, 0)->box, Tx::txtSerial);
    EXPECT_EQ(rowAt(1, 20)->box, Tx::txtOptionCode);
    EXPECT_EQ(rowAt(1, 21)->box, Tx::txtTime);
    EXPECT_EQ(rowAt(2, 24)->box, Tx::txtFlowZero);
    EXPECT_EQ(rowAt(2, 28)->box, Tx::txtCalOffset);
    EXPECT_EQ(rowAt(3, 0)->box, Tx::txtInitFlowChk);
    EXPECT_EQ(rowAt(3, 2)->box, Tx::txtInitTime);
}

TEST(Catalogue, V73OnlyRowsAndTypingBoxes) {
    // Sets merge the rows of a box that has several, so names are compared, not row counts.
    std::set<std::string> v73, typing;
    for (const ParameterRow& r : ParameterCatalogue()) {
        if (r.v73Only) v73.insert(nameOf(r.box));
        if (r.typing) typing.insert(nameOf(r.box));
    }
    EXPECT_EQ(v73, (std::set<std::string>{"txtInitFlowChk", "txtInitLimit", "txtInitTime"}));
    EXPECT_EQ(typing, (std::set<std::string>{"txtCustCode", "txtInitLimit", "txtInitTime", "txtPresHiLim"}));
}

TEST(Catalogue, ScrollRanges) {
    struct Case {
        Sc bar;
        int min, max, small, large, initial;
    };
    const Case cases[] = {
        {Sc::scrRS232, 10, 40, 10, 10, 10},      {Sc::scrSerial, 0, 10000, 1, 100, 0},
        {Sc::scrSysZero, 1, 4095, 1, 10, 10},    {Sc::scrNumLeakRdgs, 5, 60, 1, 10, 5},
        {Sc::scrStabTime, 5, 999, 1, 10, 50},    {Sc::scrCalLeak, 0, 999, 1, 10, 50},
        {Sc::scrFlowFactor, 1, 9999, 1, 10, 1},  {Sc::scrPresDecay, 2, 100, 1, 10, 2},
        {Sc::scrCalOffset, -500, 500, 1, 10, 1}, {Sc::scrTempFactor, 0, 200, 1, 10, 0},
    };
    for (const Case& c : cases) {
        // The initial value need not be the minimum: scrStabTime runs from 5 but starts at 50.
        const ScrollDesign& s = *rowOf(c.bar).scroll;
        EXPECT_EQ(s.min, c.min) << nameOf(c.bar);
        EXPECT_EQ(s.max, c.max) << nameOf(c.bar);
        EXPECT_EQ(s.smallChange, c.small) << nameOf(c.bar);
        EXPECT_EQ(s.largeChange, c.large) << nameOf(c.bar);
        EXPECT_EQ(s.initial, c.initial) << nameOf(c.bar);
    }
}

TEST(Catalogue, PrintedPartRowsAreNumberedOneToThirty) {
    std::set<int> rows;
    // A printRow of 0 marks a row that is not printed, so the numbering starts at 1. Thirty
    // different numbers with 1 as the lowest and 30 as the highest leave no gap.
    for (const ParameterRow& r : ParameterCatalogue())
        if (r.set == Set::Part && r.printRow) {
            EXPECT_TRUE(rows.insert(r.printRow).second);
            EXPECT_EQ(std::string(r.printLabel).size(), 14u) << nameOf(r.box);
        }
    EXPECT_EQ(rows.size(), 30u);
    EXPECT_EQ(*rows.begin(), 1);
    EXPECT_EQ(*rows.rbegin(), 30);
}
