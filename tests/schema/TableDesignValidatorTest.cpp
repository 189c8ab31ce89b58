/*
 * Checks FirstDesignFault with a DB2 table creator. Each case copies a design that passes, spoils
 * one thing in it, and expects the first fault's place, row and message. Fault rows are
 * zero-based, while the messages count rows from one. Faults about the whole table carry row -1.
 */
#include "schema/TableDesignValidator.h"

#include "app/DBKinds.h"
#include "schema/CreateDestTableCommand.h"
#include "schema/TableCreator.h"

#include <functional>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace tarnwell {
namespace {

using Place = TDesignFault::Place;

// A design that is sound on DB2; each case spoils one thing.
struct TDesign {
    QString Table = u"ORDERS"_s;
    // The second column is the one the column cases spoil. It is a clob, so marking it as a key
    // trips the large-object rule.
    QList<TDesignColumn> Columns = {{u"ID"_s, u"integer"_s, true}, {u"NOTE"_s, u"clob"_s, false}};
    // The single index lists only ID, so the index cases can add a column the table lacks or add a
    // second index.
    QList<TDesignIndex> Indexes = {{u"IX_NOTE_ID"_s, u"ID"_s}};
};

TEST(TableDesignValidatorTest, FirstFaultNamesItsPlaceRowAndMessage) {
    // The kinds are registered before CreateTableCreator looks up DB2. The ASSERT ends the test if
    // no creator comes back.
    RegisterDatabaseKinds();
    const std::unique_ptr<TTableCreator> creator = CreateTableCreator(u"DB2"_s);
    ASSERT_TRUE(creator);
    const TDesign sound;
    // The unspoiled design must give no fault; otherwise a case below could pass on a fault it did
    // not cause.
    EXPECT_FALSE(FirstDesignFault(*creator, sound.Table, sound.Columns, sound.Indexes));

    // The case carrying the label is named in every failure, because one loop runs all cases.
    const struct {
        const char* Label;
        std::function<void(TDesign&)> Spoil;
        Place Where;
        int Row;
        QString Message;
    } cases[] = {
        {"no table name", [](TDesign& d) { d.Table.clear(); }, Place::TableName, -1,
         u"Please input Table Name"_s},
        {"no columns", [](TDesign& d) { d.Columns.clear(); }, Place::NoColumns, -1,
         u"No Field, Please add"_s},
        {"unnamed column", [](TDesign& d) { d.Columns[1].Name.clear(); }, Place::ColumnName, 1,
         u"Please input Field Name, Row: 2"_s},
        {"untyped column", [](TDesign& d) { d.Columns[1].Type.clear(); }, Place::ColumnType, 1,
         u"Please select Data Type, Row: 2"_s},
        {"key on a large object", [](TDesign& d) { d.Columns[1].PrimaryKey = true; },
         Place::ColumnKey, 1, u"can not set primary key to data type clob"_s},
        {"same name twice", [](TDesign& d) { d.Columns[1].Name = u"ID"_s; }, Place::ColumnName, 1,
         u"Duplicate column name \"ID\" at row 1 and row 2"_s},
        {"names apart only by case", [](TDesign& d) { d.Columns[1].Name = u"id"_s; },
         Place::ColumnName, 1, u"Duplicate column name \"ID\" at row 1 and \"id\" at row 2"_s},
        {"unnamed index", [](TDesign& d) { d.Indexes[0].Name.clear(); }, Place::IndexName, 0,
         u"Please input Index Name, Row: 1"_s},
        {"index without columns", [](TDesign& d) { d.Indexes[0].Columns.clear(); },
         Place::IndexColumns, 0, u"Please input Columns, Row: 1"_s},
        {"index on a missing column", [](TDesign& d) { d.Indexes[0].Columns = u"ID, AMOUNT"_s; },
         Place::IndexColumns, 0, u"Column \"AMOUNT\" is not a column of the table, Row: 1"_s},
        {"index name twice",
         [](TDesign& d) {
             // This second index differs from the first only in letter case. It is still reported
             // as a duplicate at row 1, quoting the later spelling.
             d.Indexes.append({u"ix_note_id"_s, u"NOTE"_s});
         },
         Place::IndexName, 1, u"Duplicate index name \"ix_note_id\" at row 1 and row 2"_s},
    };
    // Each case starts from a fresh sound design, so only the one spoiled field can be at fault.
    for (const auto& c : cases) {
        TDesign design;
        c.Spoil(design);
        const std::optional<TDesignFault> fault =
            FirstDesignFault(*creator, design.Table, design.Columns, design.Indexes);
        // The ASSERT leaves the whole test when no fault is found, because the lines below
        // dereference it.
        ASSERT_TRUE(fault) << c.Label;
        EXPECT_EQ(fault->Where, c.Where) << c.Label;
        EXPECT_EQ(fault->Row, c.Row) << c.Label;
        EXPECT_EQ(fault->Message, c.Message) << c.Label;
    }
}

} // namespace
} // namespace tarnwell
