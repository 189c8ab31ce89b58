/*
 * Names the date format of a text value. A hand-written check first handles the common all-digit
 * layouts yyyy-mm-dd[ hh24:mi[:ss[.fraction]]]. Otherwise an ordered table of 88 regular
 * expressions is tried against a trimmed, upper-cased and dequoted subject, and the first match
 * gives the name, or "Cannot Detect" when none matches. The table is compiled once, on first use,
 * and shared by every detector. QuickFormat returns names from that same table by index, so its
 * index constants must follow the table's order.
 */
#include "formats/DateFormatDetector.h"

#include "formats/Pcre2Pattern.h"
#include "formats/ValueTextHelpers.h"

#include <array>
#include <string_view>
#include <vector>

namespace tarnwell {

namespace {

// Views over string literals, so that the whole table can be a constexpr array. They become
// QStrings only when Entries() first runs.
struct EntrySource {
    std::u16string_view Name;
    std::u16string_view Pattern;
};

// The order is part of the behaviour: patterns overlap and the first match decides. They are
// written exactly as the vocabulary was defined, "[1|2]" (which also admits "|") and the bare
// "." of entry 26 included.
// clang-format off
constexpr std::array<EntrySource, 88> kEntries = {{
    {u"dd/mon/yyyy:hh24:mi:ss TZR", uR"re(^([1|2][0-9]|3[0-1]|0?[0-9])/([^\d\s\-\\]*)/(\d{4}):(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9]):(0?[0-9]|[1-5][0-9])\s+[+|-]?(2[0-4]|1[0-9]|0?[0-9]):?([0-5]?[0-9])?$)re"}, // 1
    {u"mon dd yyyy hh:miAM", uR"re(^([^\d\s\-\\]*)\s+([1|2][0-9]|3[0-1]|0?[0-9])\s+(\d{4})\s+(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9])([^\d\s]*)$)re"}, // 2
    {u"mm/dd/yyyy", uR"re(^(1[0-2]|0?[0-9])/([1|2][0-9]|3[0-1]|0?[0-9])/(\d{4})$)re"}, // 3
    {u"yyyy.mm.dd", uR"re(^(\d{4})\.(1[0-2]|0?[0-9])\.([1|2][0-9]|3[0-1]|0?[0-9])$)re"}, // 4
    {u"dd/mm/yyyy", uR"re(^([1|2][0-9]|3[0-1]|0?[0-9])/(1[0-2]|0?[0-9])/(\d{4})$)re"}, // 5
    {u"dd.mm.yyyy", uR"re(^([1|2][0-9]|3[0-1]|0?[0-9])\.(1[0-2]|0?[0-9])\.(\d{4})$)re"}, // 6
    {u"dd-mm-yyyy", uR"re(^([1|2][0-9]|3[0-1]|0?[0-9])-(1[0-2]|0?[0-9])-(\d{4})$)re"}, // 7
    {u"dd mon yyyy", uR"re(^([1|2][0-9]|3[0-1]|0?[0-9])\s+([^\d\s\-\\]*)\s+(\d{4})$)re"}, // 8
    {u"mon dd, yyyy", uR"re(^([^\d\s\-\\]*)\s+([1|2][0-9]|3[0-1]|0?[0-9]),\s+(\d{4})$)re"}, // 9
    {u"hh24:mi:ss", uR"re(^(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9]):(0?[0-9]|[1-5][0-9])$)re"}, // 10
    {u"mon dd yyyy hh:mi:ss:fffAM", uR"re(^([^\d\s\-\\]*)\s+([1|2][0-9]|3[0-1]|0?[0-9])\s+(\d{4})\s+(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9]):(0?[0-9]|[1-5][0-9]):(\d{3})([^\d\s]*)$)re"}, // 11
    {u"mm-dd-yyyy", uR"re(^(1[0-2]|0?[0-9])-([1|2][0-9]|3[0-1]|0?[0-9])-(\d{4})$)re"}, // 12
    {u"yyyy/mm/dd", uR"re(^(\d{4})/(1[0-2]|0?[0-9])/([1|2][0-9]|3[0-1]|0?[0-9])$)re"}, // 13
    {u"yyyymmdd", uR"re(^(19|20)(\d{2})(1[0-2]|0[0-9])([1|2][0-9]|3[0-1]|0[0-9])$)re"}, // 14
    {u"yyyymmddhh24miss", uR"re(^(\d{4})(1[0-2]|0[0-9])([1|2][0-9]|3[0-1]|0[0-9])(2[0-4]|1[0-9]|0?[0-9])([0-5]?[0-9])(0?[0-9]|[1-5][0-9])$)re"}, // 15
    {u"dd mon yyyy hh24:mi:ss:fff", uR"re(^([1|2][0-9]|3[0-1]|0?[0-9])\s+([^\d\s\-\\]*)\s+(\d{4})\s+(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9]):(0?[0-9]|[1-5][0-9]):(\d{3})$)re"}, // 16
    {u"hh24:mi:ss:fff", uR"re(^(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9]):(0?[0-9]|[1-5][0-9]):(\d{3})$)re"}, // 17
    {u"hh24:mi:ss AM", uR"re(^(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9]):(0?[0-9]|[1-5][0-9])\s+([^\d\s]*)$)re"}, // 18
    {u"yyyy-mm-dd hh24:mi:ss", uR"re(^(\d{4})-(1[0-2]|0?[0-9])-([1|2][0-9]|3[0-1]|0?[0-9])\s+(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9]):(0?[0-9]|[1-5][0-9])$)re"}, // 19
    {u"yyyy-mm-dd hh24:mi", uR"re(^(\d{4})-(1[0-2]|0?[0-9])-([1|2][0-9]|3[0-1]|0?[0-9])\s+(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9])$)re"}, // 20
    {u"yyyymmdd hh24:mi:ss", uR"re(^(\d{4})(1[0-2]|0[0-9])([1|2][0-9]|3[0-1]|0[0-9])\s+(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9]):(0?[0-9]|[1-5][0-9])$)re"}, // 21
    {u"yyyy-mm-dd hh24:mi:ss.f", uR"re(^(\d{4})-(1[0-2]|0?[0-9])-([1|2][0-9]|3[0-1]|0?[0-9])\s+(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9]):(0?[0-9]|[1-5][0-9])\.(\d)$)re"}, // 22
    {u"yyyy-mm-dd hh24:mi:ss.ff", uR"re(^(\d{4})-(1[0-2]|0?[0-9])-([1|2][0-9]|3[0-1]|0?[0-9])\s+(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9]):(0?[0-9]|[1-5][0-9])\.(\d{2})$)re"}, // 23
    {u"yyyy-mm-dd hh24:mi:ss.fff", uR"re(^(\d{4})-(1[0-2]|0?[0-9])-([1|2][0-9]|3[0-1]|0?[0-9])\s+(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9]):(0?[0-9]|[1-5][0-9])\.(\d{3})$)re"}, // 24
    {u"yyyy-mm-ddThh24:mi:ss.fff", uR"re(^(\d{4})-(1[0-2]|0?[0-9])-([1|2][0-9]|3[0-1]|0?[0-9])T(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9]):(0?[0-9]|[1-5][0-9])\.(\d{3})$)re"}, // 25
    {u"yyyy.mm.dd hh24:mi:ss.fff", uR"re(^(\d{4}).(1[0-2]|0?[0-9]).([1|2][0-9]|3[0-1]|0?[0-9])\s+(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9]):(0?[0-9]|[1-5][0-9])\.(\d{3})$)re"}, // 26
    {u"yyyy mm dd hh24:mi:ss", uR"re(^(\d{4})\s+(1[0-2]|0?[0-9])\s+([1|2][0-9]|3[0-1]|0?[0-9])\s+(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9]):(0?[0-9]|[1-5][0-9])$)re"}, // 27
    {u"mm/dd/yy", uR"re(^(1[0-2]|0?[0-9])/([1|2][0-9]|3[0-1]|0?[0-9])/(\d{2})$)re"}, // 28
    {u"yy.mm.dd", uR"re(^(\d{2})\.(1[0-2]|0?[0-9])\.([1|2][0-9]|3[0-1]|0?[0-9])$)re"}, // 29
    {u"dd/mm/yy", uR"re(^([1|2][0-9]|3[0-1]|0?[0-9])/(1[0-2]|0?[0-9])/(\d{2})$)re"}, // 30
    {u"dd.mm.yy", uR"re(^([1|2][0-9]|3[0-1]|0?[0-9])\.(1[0-2]|0?[0-9])\.(\d{2})$)re"}, // 31
    {u"dd-mm-yy", uR"re(^([1|2][0-9]|3[0-1]|0?[0-9])-(1[0-2]|0?[0-9])-(\d{2})$)re"}, // 32
    {u"dd mon yy", uR"re(^([1|2][0-9]|3[0-1]|0?[0-9])\s+([^\d\s\-\\]*)\s+(\d{2})$)re"}, // 33
    {u"mon dd, yy", uR"re(^([^\d\s\-\\]*)\s+([1|2][0-9]|3[0-1]|0?[0-9]),\s+(\d{2})$)re"}, // 34
    {u"mm-dd-yy", uR"re(^(1[0-2]|0?[0-9])-([1|2][0-9]|3[0-1]|0?[0-9])-(\d{2})$)re"}, // 35
    {u"yy/mm/dd", uR"re(^(\d{2})/(1[0-2]|0?[0-9])/([1|2][0-9]|3[0-1]|0?[0-9])$)re"}, // 36
    {u"yymmdd", uR"re(^(\d{2})(1[0-2]|0[0-9])([1|2][0-9]|3[0-1]|0[0-9])$)re"}, // 37
    {u"yyyymm", uR"re(^(\d{4})(1[0-2]|0[0-9])$)re"}, // 38
    {u"yyyy-mm", uR"re(^(\d{4})-(1[0-2]|0[0-9])$)re"}, // 39
    {u"mm/dd/yy hh:mi:ss AM", uR"re(^(1[0-2]|0?[0-9])/([1|2][0-9]|3[0-1]|0?[0-9])/(\d{2})\s+(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9]):(0?[0-9]|[1-5][0-9])\s+([^\d\s]*)$)re"}, // 40
    {u"yyyy-mm-dd", uR"re(^(\d{4})-(1[0-2]|0?[0-9])-([1|2][0-9]|3[0-1]|0?[0-9])$)re"}, // 41
    {u"dd/mm/yyyy hh24:mi:ss", uR"re(^([1|2][0-9]|3[0-1]|0?[0-9])/(1[0-2]|0?[0-9])/(\d{4})\s+(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9]):(0?[0-9]|[1-5][0-9])$)re"}, // 42
    {u"mm.dd.yyyy hh24.mi.ss", uR"re(^(1[0-2]|0?[0-9])\.([1|2][0-9]|3[0-1]|0?[0-9])\.(\d{4})\s+(2[0-4]|1[0-9]|0?[0-9])\.([0-5]?[0-9])\.(0?[0-9]|[1-5][0-9])$)re"}, // 43
    {u"yyyy/mm/dd hh24:mi", uR"re(^(\d{4})/(1[0-2]|0?[0-9])/([1|2][0-9]|3[0-1]|0?[0-9])\s+(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9])$)re"}, // 44
    {u"dd/mm/yyyy hh24:mi", uR"re(^([1|2][0-9]|3[0-1]|0?[0-9])/(1[0-2]|0?[0-9])/(\d{4})\s+(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9])$)re"}, // 45
    {u"dd-mon-yy", uR"re(^([1|2][0-9]|3[0-1]|0?[0-9])-([^\d\s\-\\]*)-(\d{2})$)re"}, // 46
    {u"yyyy/mm/dd AM hh:mi:ss", uR"re(^(\d{4})/(1[0-2]|0?[0-9])/([1|2][0-9]|3[0-1]|0?[0-9])\s+([^\d\s]*)\s+(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9]):(0?[0-9]|[1-5][0-9])$)re"}, // 47
    {u"yyyy-mm-dd AM hh:mi:ss", uR"re(^(\d{4})-(1[0-2]|0?[0-9])-([1|2][0-9]|3[0-1]|0?[0-9])\s+([^\d\s]*)\s+(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9]):(0?[0-9]|[1-5][0-9])$)re"}, // 48
    {u"yyyy-mm-dd-hh24.mi.ss.ffffff", uR"re(^(\d{4})-(1[0-2]|0?[0-9])-([1|2][0-9]|3[0-1]|0?[0-9])-(2[0-4]|1[0-9]|0?[0-9])\.([0-5]?[0-9])\.(0?[0-9]|[1-5][0-9])\.(\d{6})$)re"}, // 49
    {u"yyyy-mm-dd hh24:mi:ss.ffffff", uR"re(^(\d{4})-(1[0-2]|0?[0-9])-([1|2][0-9]|3[0-1]|0?[0-9])\s+(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9]):(0?[0-9]|[1-5][0-9])\.(\d{6})$)re"}, // 50
    {u"yyyy-mm-dd hh24:mi:ss.fffffff", uR"re(^(\d{4})-(1[0-2]|0?[0-9])-([1|2][0-9]|3[0-1]|0?[0-9])\s+(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9]):(0?[0-9]|[1-5][0-9])\.(\d{7})$)re"}, // 51
    {u"yyyy-mm-dd hh24:mi:ss.fffffffff", uR"re(^(\d{4})-(1[0-2]|0?[0-9])-([1|2][0-9]|3[0-1]|0?[0-9])\s+(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9]):(0?[0-9]|[1-5][0-9])\.(\d{9})$)re"}, // 52
    {u"yyyy-mm-dd hh24:mi:ss.fffffff TZR", uR"re(^(\d{4})-(1[0-2]|0?[0-9])-([1|2][0-9]|3[0-1]|0?[0-9])\s+(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9]):(0?[0-9]|[1-5][0-9])\.(\d{7})\s+[+|-]?(2[0-4]|1[0-9]|0?[0-9]):?([0-5]?[0-9])?$)re"}, // 53
    {u"yyyy-mm-dd hh24:mi:ss.ffffffTZR", uR"re(^(\d{4})-(1[0-2]|0?[0-9])-([1|2][0-9]|3[0-1]|0?[0-9])\s+(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9]):(0?[0-9]|[1-5][0-9])\.(\d{6})[+|-]?(2[0-4]|1[0-9]|0?[0-9]):?([0-5]?[0-9])?$)re"}, // 54
    {u"dy, dd mon yyyy", uR"re(^\w{3},\s+([1|2][0-9]|3[0-1]|0?[0-9])\s+([^\d\s\-\\]*)\s+(\d{4})$)re"}, // 55
    {u"dy, dd mon yyyy hh24:mi:ss TZR", uR"re(^\w{3},\s+([1|2][0-9]|3[0-1]|0?[0-9])\s+([^\d\s\-\\]*)\s+(\d{4})\s+(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9]):(0?[0-9]|[1-5][0-9])\s+[+|-]?(2[0-4]|1[0-9]|0?[0-9]):?([0-5]?[0-9])?$)re"}, // 56
    {u"dy mon dd yyyy hh24:mi:ss GMTTZR", uR"re(^\w{3}\s+([^\d\s\-\\]*)\s+([1|2][0-9]|3[0-1]|0?[0-9])\s+(\d{4})\s+(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9]):(0?[0-9]|[1-5][0-9])\s+(GMT)[+|-]?(2[0-4]|1[0-9]|0?[0-9]):?([0-5]?[0-9])?$)re"}, // 57
    {u"dy mon dd hh24:mi:ss TZR yyyy", uR"re(^\w{3}\s+([^\d\s\-\\]*)\s+([1|2][0-9]|3[0-1]|0?[0-9])\s+(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9]):(0?[0-9]|[1-5][0-9])\s+[+|-]?(2[0-4]|1[0-9]|0?[0-9]):?([0-5]?[0-9])?\s+(\d{4})$)re"}, // 58
    {u"ISODate", uR"re(^ISODATE)re"}, // 59
    {u"yyyy-mm-dd hh24:mi:ssTZR", uR"re(^(\d{4})-(1[0-2]|0?[0-9])-([1|2][0-9]|3[0-1]|0?[0-9])\s+(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9]):(0?[0-9]|[1-5][0-9])[+|-]?(2[0-4]|1[0-9]|0?[0-9]):?([0-5]?[0-9])?$)re"}, // 60
    {u"yyyy-mm-dd hh24:mi:ssZ", uR"re(^(\d{4})-(1[0-2]|0?[0-9])-([1|2][0-9]|3[0-1]|0?[0-9])\s+(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9]):(0?[0-9]|[1-5][0-9])Z$)re"}, // 61
    {u"yyyy-mm-ddThh24:mi:ssZ", uR"re(^(\d{4})-(1[0-2]|0?[0-9])-([1|2][0-9]|3[0-1]|0?[0-9])T(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9]):(0?[0-9]|[1-5][0-9])Z$)re"}, // 62
    {u"yyyy-mm-ddThh24:mi:ss.fffZ", uR"re(^(\d{4})-(1[0-2]|0?[0-9])-([1|2][0-9]|3[0-1]|0?[0-9])T(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9]):(0?[0-9]|[1-5][0-9])\.(\d{3})Z$)re"}, // 63
    {u"yyyy-mm-ddThh24:mi:ss.ffffffZ", uR"re(^(\d{4})-(1[0-2]|0?[0-9])-([1|2][0-9]|3[0-1]|0?[0-9])T(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9]):(0?[0-9]|[1-5][0-9])\.(\d{6})Z$)re"}, // 64
    {u"yyyy-mm-ddThh24:mi:ss.ffffff", uR"re(^(\d{4})-(1[0-2]|0?[0-9])-([1|2][0-9]|3[0-1]|0?[0-9])T(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9]):(0?[0-9]|[1-5][0-9])\.(\d{6})$)re"}, // 65
    {u"yyyy-mm-ddThh24:mi:ss", uR"re(^(\d{4})-(1[0-2]|0?[0-9])-([1|2][0-9]|3[0-1]|0?[0-9])T(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9]):(0?[0-9]|[1-5][0-9])$)re"}, // 66
    {u"yyyy-mm-ddThh24:mi:ssTZR", uR"re(^(\d{4})-(1[0-2]|0?[0-9])-([1|2][0-9]|3[0-1]|0?[0-9])T(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9]):(0?[0-9]|[1-5][0-9])[+|-]?(2[0-4]|1[0-9]|0?[0-9]):?([0-5]?[0-9])?$)re"}, // 67
    {u"yyyy-mm-ddThh24:mi:ss.fffTZR", uR"re(^(\d{4})-(1[0-2]|0?[0-9])-([1|2][0-9]|3[0-1]|0?[0-9])T(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9]):(0?[0-9]|[1-5][0-9])\.(\d{3})[+|-]?(2[0-4]|1[0-9]|0?[0-9]):?([0-5]?[0-9])?$)re"}, // 68
    {u"dd.mm.yyyy.", uR"re(^([1|2][0-9]|3[0-1]|0?[0-9])\.(1[0-2]|0?[0-9])\.(\d{4})\.$)re"}, // 69
    {u"dd.mm.yyyy. hh24:mi:ss", uR"re(^([1|2][0-9]|3[0-1]|0?[0-9])\.(1[0-2]|0?[0-9])\.(\d{4})\.\s+(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9]):(0?[0-9]|[1-5][0-9])$)re"}, // 70
    {u"dd.mm.yyyy hh24:mi:ss", uR"re(^([1|2][0-9]|3[0-1]|0?[0-9])\.(1[0-2]|0?[0-9])\.(\d{4})\s+(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9]):(0?[0-9]|[1-5][0-9])$)re"}, // 71
    {u"yyyy/mm/dd hh24:mi:ss", uR"re(^(\d{4})/(1[0-2]|0?[0-9])/([1|2][0-9]|3[0-1]|0?[0-9])\s+(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9]):(0?[0-9]|[1-5][0-9])$)re"}, // 72
    {u"mm/dd/yy hh24:mi:ss", uR"re(^(1[0-2]|0?[0-9])/([1|2][0-9]|3[0-1]|0?[0-9])/(\d{2})\s+(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9]):(0?[0-9]|[1-5][0-9])$)re"}, // 73
    {u"dd-mm-yy hh24:mi", uR"re(^(\d{2})-(1[0-2]|0?[0-9])-([1|2][0-9]|3[0-1]|0?[0-9])\s+(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9])$)re"}, // 74
    {u"mm/dd/yyyy hh:mi:ss AM", uR"re(^(1[0-2]|0?[0-9])/([1|2][0-9]|3[0-1]|0?[0-9])/(\d{4})\s+(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9]):(0?[0-9]|[1-5][0-9])\s+([^\d\s]*)$)re"}, // 75
    {u"dd/mm/yyyy hh:mi:ss AM", uR"re(^([1|2][0-9]|3[0-1]|0?[0-9])/(1[0-2]|0?[0-9])/(\d{4})\s+(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9]):(0?[0-9]|[1-5][0-9])\s+([^\d\s]*)$)re"}, // 76
    {u"mm/dd/yy hh:mi AM", uR"re(^(1[0-2]|0?[0-9])/([1|2][0-9]|3[0-1]|0?[0-9])/(\d{2})\s+(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9])\s+([^\d\s]*)$)re"}, // 77
    {u"dd/mm/yyyy hh24.mi", uR"re(^([1|2][0-9]|3[0-1]|0?[0-9])/(1[0-2]|0?[0-9])/(\d{4})\s+(2[0-4]|1[0-9]|0?[0-9])\.([0-5]?[0-9])$)re"}, // 78
    {u"yyyy_mm_dd_hh24:mi:ss", uR"re(^(\d{4})_(1[0-2]|0?[0-9])_([1|2][0-9]|3[0-1]|0?[0-9])_(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9]):(0?[0-9]|[1-5][0-9])$)re"}, // 79
    {u"yyyy_mm_dd hh24:mi:ss", uR"re(^(\d{4})_(1[0-2]|0?[0-9])_([1|2][0-9]|3[0-1]|0?[0-9])\s+(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9]):(0?[0-9]|[1-5][0-9])$)re"}, // 80
    {u"yyyy_mm_dd hh24_mi_ss", uR"re(^(\d{4})_(1[0-2]|0?[0-9])_([1|2][0-9]|3[0-1]|0?[0-9])\s+(2[0-4]|1[0-9]|0?[0-9])_([0-5]?[0-9])_(0?[0-9]|[1-5][0-9])$)re"}, // 81
    {u"yyyy:mm:dd", uR"re(^(\d{4}):(1[0-2]|0?[0-9]):([1|2][0-9]|3[0-1]|0?[0-9])$)re"}, // 82
    {u"yyyy:mm:dd hh24:mi:ss", uR"re(^(\d{4}):(1[0-2]|0?[0-9]):([1|2][0-9]|3[0-1]|0?[0-9])\s+(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9]):(0?[0-9]|[1-5][0-9])$)re"}, // 83
    {u"yyyy:mm:dd hh24:mi:ssTZR", uR"re(^(\d{4}):(1[0-2]|0?[0-9]):([1|2][0-9]|3[0-1]|0?[0-9])\s+(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9]):(0?[0-9]|[1-5][0-9])[+|-]?(2[0-4]|1[0-9]|0?[0-9]):?([0-5]?[0-9])?$)re"}, // 84
    {u"yyyy-mm-dd hh24:mi:ss UTC", uR"re(^(\d{4})-(1[0-2]|0?[0-9])-([1|2][0-9]|3[0-1]|0?[0-9])\s+(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9]):(0?[0-9]|[1-5][0-9])\s+(UTC)$)re"}, // 85
    {u"Excel Time", uR"re(^0\.(\d*)$)re"}, // 86
    {u"Excel Date", uR"re(^(\d{1,5})$)re"}, // 87
    {u"Excel DateTime", uR"re(^(\d{1,5})\.(\d*)$)re"}, // 88
}};
// clang-format on

struct Entry {
    // Returned by FormatName and by Detect; the first entry whose pattern matches decides it.
    QString Name;
    // The pattern's source text, kept for Pattern(index).
    QString Pattern;
    // The compiled form that DetectByPatterns matches against. Each pattern carries its own ^ and
    // $ anchors, so a plain Match tests the whole subject.
    Pcre2Pattern Compiled;
};

// Built inside a function-local static, so the 88 patterns compile on the first call only, and C++
// guarantees that one thread does the initialisation. The vector keeps kEntries' order, so vector
// index i is the table's comment number i + 1.
const std::vector<Entry>& Entries() {
    static const std::vector<Entry> entries = [] {
        std::vector<Entry> list;
        list.reserve(kEntries.size());
        for (const EntrySource& source : kEntries) {
            // A u16string_view need not end in a terminator, so the view is built from data and
            // size rather than from a C string.
            const QStringView pattern(source.Pattern.data(),
                                      static_cast<qsizetype>(source.Pattern.size()));
            list.push_back(
                {QStringView(source.Name.data(), static_cast<qsizetype>(source.Name.size()))
                     .toString(),
                 pattern.toString(), Pcre2Pattern(pattern)});
        }
        return list;
    }();
    return entries;
}

} // namespace

// A static so that DetectByPatterns can return it and callers can hold the reference for the life
// of the program.
const QString& TDateFormatDetector::CannotDetect() {
    static const QString text = QStringLiteral("Cannot Detect");
    return text;
}

// Prepares the text that the table's patterns are matched against: trimmed, with only ASCII
// letters raised to upper case, then passed through DequotedText for double and then single
// quotes. The patterns spell fixed words in capitals (ISODATE, GMT, UTC, T, Z), so
// "2024-01-31t10:00:00z" must become "2024-01-31T10:00:00Z" to match entry 62.
QString TDateFormatDetector::PrepareSubject(const QString& text) {
    const QStringView trimmed = TrimBlanksAndControls(text);
    QString subject;
    subject.reserve(trimmed.size());
    for (const QChar c : trimmed) {
        const char16_t u = c.unicode();
        // Subtracting 32 maps 'a'..'z' onto 'A'..'Z'. Other letters, accented ones included, stay
        // as they are, and the patterns' [^\d\s] classes take month names and AM/PM in any case.
        subject += (u >= u'a' && u <= u'z') ? QChar(static_cast<char16_t>(u - (u'a' - u'A'))) : c;
    }
    subject = DequotedText(subject, QLatin1Char('"'));
    return DequotedText(subject, QLatin1Char('\''));
}

namespace {

// Only '0' to '9': digits of other scripts fail here, so such text never takes the quick path and
// goes to the table.
bool IsAsciiDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// The two-digit field at text[at] when it lies within [0, highest].
bool TwoDigitsUpTo(QStringView text, qsizetype at, int highest) {
    // The caller must ensure that at + 1 is inside text. QuickFormat checks the length before each
    // call, for example n >= 16 before reading positions 14 and 15.
    if (!IsAsciiDigit(text[at]) || !IsAsciiDigit(text[at + 1])) {
        return false;
    }
    // "13" with highest 12 gives 13 > 12 and is refused. "00" is admitted because the patterns'
    // 0?[0-9] alternative accepts it too.
    return (text[at].unicode() - u'0') * 10 + (text[at + 1].unicode() - u'0') <= highest;
}

// Indexes into the table of the layouts QuickFormat knows, by the number of fraction digits.
constexpr qsizetype kDateOnly = 40; // "yyyy-mm-dd"
// These are zero-based indexes, while the table's trailing comments count from one: 19 is entry 20
// "yyyy-mm-dd hh24:mi", 18 is entry 19, and kDateOnly 40 is entry 41.
constexpr qsizetype kMinutes = 19;  // "yyyy-mm-dd hh24:mi"
constexpr qsizetype kSeconds = 18;  // "yyyy-mm-dd hh24:mi:ss"
// The position is the count of fraction digits. 1, 2 and 3 lead to entries 22 to 24, 6 to entry
// 50, 7 to entry 51 and 9 to entry 52. Position 0 is never read, because a fraction must have at
// least one digit.
constexpr std::array<qsizetype, 10> kByFraction = {
    -1, 21, 22, 23, -1, -1, 49, 50, -1, 51}; // .f .ff .fff .ffffff .fffffff .fffffffff

} // namespace

// Why these answers equal the table's: a text of the form dddd-dd-dd... (ASCII digits, one
// blank, ":" and ".") can match no entry before its own. Entries 1 to 18 need a separator or a
// blank within the first two characters or a digit at the fifth; 21 and 27 need a digit or blank
// at the fifth; 26 needs exactly three fraction digits and comes after 24; 39 ends after the
// month; 48 needs two runs of blanks; 49 a "-" after the day. Two-digit fields are admitted
// exactly as the patterns' alternatives admit them: month 00-12, day 00-31, hour 00-24, minute
// and second 00-59. Four, five and eight fraction digits are left to the table (eight can read
// as a time-zone suffix).
const QString* TDateFormatDetector::QuickFormat(QStringView text) {
    // Each step either returns a name once the text ends at a layout's length, or requires the
    // next fixed part. Any mismatch returns nullptr and leaves the decision to the table.
    const qsizetype n = text.size();
    // Text shorter than "yyyy-mm-dd" fits none of the quick layouts.
    if (n < 10) {
        return nullptr;
    }
    // Any four ASCII digits form the year, as \d{4} does in the table. Entry 14's 19|20 prefix
    // does not apply, because "yyyymmdd" has no separators.
    for (qsizetype i = 0; i < 4; ++i) {
        if (!IsAsciiDigit(text[i])) {
            return nullptr;
        }
    }
    // "2024-13-01" fails here on the month and goes to the table. "2024-1-05" fails on the
    // separator at position 7, because the quick path takes only two-digit fields, while the
    // table's 0? alternatives also admit one digit.
    if (text[4] != QLatin1Char('-') || !TwoDigitsUpTo(text, 5, 12) || text[7] != QLatin1Char('-') ||
        !TwoDigitsUpTo(text, 8, 31)) {
        return nullptr;
    }
    // Exactly ten characters is entry 41, "yyyy-mm-dd".
    if (n == 10) {
        return &FormatName(kDateOnly);
    }
    // Only one plain blank may follow the date. A tab or several blanks are left to the table's
    // \s+. The hour is admitted up to 24, as the patterns' 2[0-4] admits it.
    if (n < 16 || text[10] != QLatin1Char(' ') || !TwoDigitsUpTo(text, 11, 24) ||
        text[13] != QLatin1Char(':') || !TwoDigitsUpTo(text, 14, 59)) {
        return nullptr;
    }
    // For example, "2024-01-31 23:59" stops here with kMinutes.
    if (n == 16) {
        return &FormatName(kMinutes);
    }
    // A length of 17 or 18 ends part way through the seconds and fits no quick layout.
    if (n < 19 || text[16] != QLatin1Char(':') || !TwoDigitsUpTo(text, 17, 59)) {
        return nullptr;
    }
    if (n == 19) {
        return &FormatName(kSeconds);
    }
    // The dot sits at position 19, so the digits after it number n - 20. For example, "2024-01-31
    // 23:59:58.123" has n = 23, giving 3 digits and entry 24 "yyyy-mm-dd hh24:mi:ss.fff".
    const qsizetype fraction = n - 20;
    // Refused here are a bare trailing dot (n = 20), 4, 5 or 8 digits, and more than 9 digits.
    if (text[19] != QLatin1Char('.') || fraction < 1 ||
        fraction >= static_cast<qsizetype>(kByFraction.size()) ||
        kByFraction[static_cast<std::size_t>(fraction)] < 0) {
        return nullptr;
    }
    // Whatever follows the dot must be digits. "...58.12Z" has the right length for three digits
    // but fails here on the Z, and the table then reads it as a zone suffix.
    for (qsizetype i = 20; i < n; ++i) {
        if (!IsAsciiDigit(text[i])) {
            return nullptr;
        }
    }
    return &FormatName(kByFraction[static_cast<std::size_t>(fraction)]);
}

// When the quick path answers, the text is never upper-cased or dequoted. Every other text goes
// through full preparation and the table scan.
QString TDateFormatDetector::Detect(const QString& text) const {
    // Such a text has no letters and no quotes, so it is its own prepared subject once trimmed.
    if (const QString* quick = QuickFormat(TrimBlanksAndControls(text))) {
        return *quick;
    }
    return DetectByPatterns(text);
}

// The scan is linear and stops at the first match, so order settles ambiguities. "01/02/2024"
// matches entry 3 "mm/dd/yyyy" before entry 5 "dd/mm/yyyy" is tried, so it always reads as month
// first.
QString TDateFormatDetector::DetectByPatterns(const QString& text) const {
    const QString subject = PrepareSubject(text);
    for (const Entry& entry : Entries()) {
        if (entry.Compiled.Match(subject)) {
            return entry.Name;
        }
    }
    // Text that matches none of the 88 patterns, an empty text included, ends here.
    return CannotDetect();
}

// Always 88, the size of kEntries. Calling it also triggers the one-time compilation if nothing
// has yet.
qsizetype TDateFormatDetector::Count() {
    return static_cast<qsizetype>(Entries().size());
}

// vector::at throws std::out_of_range for an index outside 0..87. QuickFormat passes only its
// fixed constants, all of which lie inside.
const QString& TDateFormatDetector::FormatName(qsizetype index) {
    return Entries().at(static_cast<std::size_t>(index)).Name;
}

// The source text of the entry's regular expression, in the same zero-based order as FormatName.
const QString& TDateFormatDetector::Pattern(qsizetype index) {
    return Entries().at(static_cast<std::size_t>(index)).Pattern;
}

} // namespace tarnwell
