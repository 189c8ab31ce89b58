#include "io/ChecksumSql.h"

#include "base/Exception.h"
#include "db/DB2DBHelper.h"
#include "db/OracleDBHelper.h"
#include "db/PostgresDBHelper.h"
#include "db/SqliteDBHelper.h"
#include "io/ValueChecksum.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace tarnwell {
namespace {

const QString kTable = u"\"SALES\".\"ORDERS\""_s;

// Oracle sums a table's canonical texts by their MD5 in one statement that reads no catalog,
// with the dialect's own quoting: numbers in their shortest text with a leading zero, wide texts
// in the database's character set, fixed-width texts without their padding, dates, time stamps
// without trailing fraction zeros, and raw bytes in upper-case hexadecimal.
TEST(ChecksumSqlTest, OracleStatementIsExact) {
    const TOracleDBHelper oracle;
    const QString expected =
        uR"sql(select count(*), to_char(sum(case when "ID" is null then 10644404701628309641)sql"
        uR"sql( else to_number(substr(rawtohex(standard_hash(chr(1) ||)sql"
        uR"sql( regexp_replace(to_char("ID", 'TM9', 'NLS_NUMERIC_CHARACTERS=''.,'''),)sql"
        uR"sql( '^(-?)\.', '\10.'), 'MD5')), 1, 16), 'XXXXXXXXXXXXXXXX') end)),)sql"
        uR"sql( to_char(sum(case when "NAME" is null then 10644404701628309641 else)sql"
        uR"sql( to_number(substr(rawtohex(standard_hash(chr(1) || to_char("NAME"), 'MD5')), 1,)sql"
        uR"sql( 16), 'XXXXXXXXXXXXXXXX') end)), to_char(sum(case when "CODE" is null then)sql"
        uR"sql( 10644404701628309641 else to_number(substr(rawtohex(standard_hash(chr(1) ||)sql"
        uR"sql( rtrim("CODE"), 'MD5')), 1, 16), 'XXXXXXXXXXXXXXXX') end)), to_char(sum(case)sql"
        uR"sql( when "DAY" is null then 10644404701628309641 else)sql"
        uR"sql( to_number(substr(rawtohex(standard_hash(chr(1) || to_char("DAY", 'YYYY-MM-DD'),)sql"
        uR"sql( 'MD5')), 1, 16), 'XXXXXXXXXXXXXXXX') end)), to_char(sum(case when "STAMP" is)sql"
        uR"sql( null then 10644404701628309641 else)sql"
        uR"sql( to_number(substr(rawtohex(standard_hash(chr(1) || to_char("STAMP", 'YYYY-MM-DD)sql"
        uR"sql( HH24:MI:SS') || rtrim(rtrim(to_char(cast("STAMP" as timestamp(9)), '.FF9'),)sql"
        uR"sql( '0'), '.'), 'MD5')), 1, 16), 'XXXXXXXXXXXXXXXX') end)), to_char(sum(case when)sql"
        uR"sql( "DATA" is null then 10644404701628309641 else)sql"
        uR"sql( to_number(substr(rawtohex(standard_hash(chr(1) || rawtohex("DATA"), 'MD5')), 1,)sql"
        uR"sql( 16), 'XXXXXXXXXXXXXXXX') end)) from "SALES"."ORDERS")sql"_s;
    EXPECT_EQ(TChecksumSql::Statement(
                  oracle, kTable, {u"ID"_s, u"NAME"_s, u"CODE"_s, u"DAY"_s, u"STAMP"_s, u"DATA"_s},
                  {ftInteger, ftWideString, ftFixedChar, ftDate, ftTimeStamp, ftBytes}),
              expected);
}

// DB2 reads no hexadecimal number: the digest's first 8 bytes are summed as two halves of 8
// hexadecimal digits each. A decimal's text gets a leading zero and loses its trailing zeros;
// a name with a double quote is quoted with it doubled.
TEST(ChecksumSqlTest, Db2StatementIsExact) {
    const TDB2DBHelper db2;
    const QString expected =
        uR"sql(select count(*), varchar(decimal(sum(locate(substr(h1, 1, 1), '123456789ABCDEF'))sql"
        uR"sql( * 268435456 + locate(substr(h1, 2, 1), '123456789ABCDEF') * 16777216 +)sql"
        uR"sql( locate(substr(h1, 3, 1), '123456789ABCDEF') * 1048576 + locate(substr(h1, 4,)sql"
        uR"sql( 1), '123456789ABCDEF') * 65536 + locate(substr(h1, 5, 1), '123456789ABCDEF') *)sql"
        uR"sql( 4096 + locate(substr(h1, 6, 1), '123456789ABCDEF') * 256 + locate(substr(h1, 7,)sql"
        uR"sql( 1), '123456789ABCDEF') * 16 + locate(substr(h1, 8, 1), '123456789ABCDEF') * 1),)sql"
        uR"sql( 31, 0) * 4294967296 + sum(locate(substr(h1, 9, 1), '123456789ABCDEF') *)sql"
        uR"sql( 268435456 + locate(substr(h1, 10, 1), '123456789ABCDEF') * 16777216 +)sql"
        uR"sql( locate(substr(h1, 11, 1), '123456789ABCDEF') * 1048576 + locate(substr(h1, 12,)sql"
        uR"sql( 1), '123456789ABCDEF') * 65536 + locate(substr(h1, 13, 1), '123456789ABCDEF') *)sql"
        uR"sql( 4096 + locate(substr(h1, 14, 1), '123456789ABCDEF') * 256 + locate(substr(h1,)sql"
        uR"sql( 15, 1), '123456789ABCDEF') * 16 + locate(substr(h1, 16, 1), '123456789ABCDEF'))sql"
        uR"sql( * 1)), varchar(decimal(sum(locate(substr(h2, 1, 1), '123456789ABCDEF') *)sql"
        uR"sql( 268435456 + locate(substr(h2, 2, 1), '123456789ABCDEF') * 16777216 +)sql"
        uR"sql( locate(substr(h2, 3, 1), '123456789ABCDEF') * 1048576 + locate(substr(h2, 4,)sql"
        uR"sql( 1), '123456789ABCDEF') * 65536 + locate(substr(h2, 5, 1), '123456789ABCDEF') *)sql"
        uR"sql( 4096 + locate(substr(h2, 6, 1), '123456789ABCDEF') * 256 + locate(substr(h2, 7,)sql"
        uR"sql( 1), '123456789ABCDEF') * 16 + locate(substr(h2, 8, 1), '123456789ABCDEF') * 1),)sql"
        uR"sql( 31, 0) * 4294967296 + sum(locate(substr(h2, 9, 1), '123456789ABCDEF') *)sql"
        uR"sql( 268435456 + locate(substr(h2, 10, 1), '123456789ABCDEF') * 16777216 +)sql"
        uR"sql( locate(substr(h2, 11, 1), '123456789ABCDEF') * 1048576 + locate(substr(h2, 12,)sql"
        uR"sql( 1), '123456789ABCDEF') * 65536 + locate(substr(h2, 13, 1), '123456789ABCDEF') *)sql"
        uR"sql( 4096 + locate(substr(h2, 14, 1), '123456789ABCDEF') * 256 + locate(substr(h2,)sql"
        uR"sql( 15, 1), '123456789ABCDEF') * 16 + locate(substr(h2, 16, 1), '123456789ABCDEF'))sql"
        uR"sql( * 1)) from (select case when "Unit ""Price""" is null then '93B885ADFE0DA089')sql"
        uR"sql( else hex(substr(hash(chr(1) || case when locate('.', case when varchar("Unit)sql"
        uR"sql( ""Price""", '.') like '-.%' then '-0' || substr(varchar("Unit ""Price""", '.'),)sql"
        uR"sql( 2) when varchar("Unit ""Price""", '.') like '.%' then '0' || varchar("Unit)sql"
        uR"sql( ""Price""", '.') else varchar("Unit ""Price""", '.') end) = 0 then case when)sql"
        uR"sql( varchar("Unit ""Price""", '.') like '-.%' then '-0' || substr(varchar("Unit)sql"
        uR"sql( ""Price""", '.'), 2) when varchar("Unit ""Price""", '.') like '.%' then '0' ||)sql"
        uR"sql( varchar("Unit ""Price""", '.') else varchar("Unit ""Price""", '.') end else)sql"
        uR"sql( rtrim(rtrim(case when varchar("Unit ""Price""", '.') like '-.%' then '-0' ||)sql"
        uR"sql( substr(varchar("Unit ""Price""", '.'), 2) when varchar("Unit ""Price""", '.'))sql"
        uR"sql( like '.%' then '0' || varchar("Unit ""Price""", '.') else varchar("Unit)sql"
        uR"sql( ""Price""", '.') end, '0'), '.') end, 0), 1, 8)) end as h1, case when "TM" is)sql"
        uR"sql( null then '93B885ADFE0DA089' else hex(substr(hash(chr(1) || char("TM", jis),)sql"
        uR"sql( 0), 1, 8)) end as h2 from "SALES"."ORDERS") as hashes)sql"_s;
    EXPECT_EQ(TChecksumSql::Statement(db2, kTable, {u"Unit \"Price\""_s, u"TM"_s}, {ftBCD, ftTime}),
              expected);
}

// Where a column's kind has no canonical text in the kind's SQL, or the kind has no such
// statement, there is none: the rows are streamed.
TEST(ChecksumSqlTest, KindsWithoutAStatement) {
    const TOracleDBHelper oracle;
    const TDB2DBHelper db2;
    const TPostgresDBHelper postgres;
    const TSqliteDBHelper sqlite;
    struct Case {
        const TDBHelper* Dialect;
        TFieldType Type;
    };
    const Case cases[] = {{&oracle, ftFloat},     {&oracle, ftTime},         {&oracle, ftOraClob},
                          {&db2, ftBlob},         {&db2, ftTimeStampOffset}, {&db2, ftBoolean},
                          {&postgres, ftInteger}, {&sqlite, ftInteger}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Dialect->ClassName().toStdString() + " " + std::to_string(c.Type));
        EXPECT_EQ(
            TChecksumSql::Statement(*c.Dialect, kTable, {u"ID"_s, u"V"_s}, {ftInteger, c.Type}),
            std::nullopt);
    }
    EXPECT_TRUE(TChecksumSql::HasStatement(oracle));
    EXPECT_TRUE(TChecksumSql::HasStatement(db2));
    EXPECT_FALSE(TChecksumSql::HasStatement(postgres));
}

// A sum of many 64-bit hashes comes back as a decimal beyond 2^64, reduced modulo 2^64.
TEST(ChecksumSqlTest, SumsAreReadModulo2To64) {
    EXPECT_EQ(TChecksumSql::ReadSum(u"18446744073709551615"_s), 18446744073709551615ULL);
    EXPECT_EQ(TChecksumSql::ReadSum(u"18446744073709551617"_s), 1u);
    // 3 * 2^64 + 5, as DB2 may write a decimal of scale 0.
    EXPECT_EQ(TChecksumSql::ReadSum(u"55340232221128654853."_s), 5u);
    EXPECT_EQ(TChecksumSql::ReadSum(QString()), 0u);
    EXPECT_THROW(TChecksumSql::ReadSum(u"1.5"_s), Exception);
}

// The MD5 hash of a value: the digest's first 8 bytes, big-endian, of the tag byte and the
// value's UTF-8 bytes (the digests of the bytes 00, 01 'a' 'b' 'c' and 01 C3 A9).
TEST(ChecksumSqlTest, Md5HashOfTheTaggedUtf8Bytes) {
    EXPECT_EQ(ValueHash(ChecksumHash::Md5, std::nullopt), 0x93B885ADFE0DA089ULL);
    EXPECT_EQ(ValueHash(ChecksumHash::Md5, u"abc"_s), 0x1083241950B0AE7AULL);
    EXPECT_EQ(ValueHash(ChecksumHash::Md5, u"\u00E9"_s), 0x338C9C4093575426ULL);
    EXPECT_NE(ValueHash(ChecksumHash::Md5, QString()), ValueHash(ChecksumHash::Md5, std::nullopt));
}

} // namespace
} // namespace tarnwell
