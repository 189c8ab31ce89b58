#pragma once

#include "access/OdbcHandle.h"

#include <QByteArray>
#include <QString>
#include <vector>

namespace tarnwell::access {

class Param;

// The parameters of one ODBC statement: one value per marker, or a block of rows bound
// column-wise (SQL_PARAM_BIND_BY_COLUMN). The buffers stay here until the next bind, so they
// outlive the SQLExecute that reads them. Texts go as wide characters; numbers and time stamps
// in their binary C types, exact numbers as text.
class OdbcParamBinder {
public:
    // Binds one value per marker.
    void BindRow(const OdbcHandle& stmt, const std::vector<const Param*>& markers);
    // Binds every marker's values of a block of rows (markerParams: each marker's parameter
    // among a row's values; stride: the values of a row). False when a marker's rows hold
    // values of different kinds, or bytes: such a block goes row by row, after EndBlock.
    bool BindBlock(const OdbcHandle& stmt, const std::vector<int>& markerParams,
                   const Param* values, int stride, int rows);
    // Back to one row per execution, with no buffer of the block bound any more.
    static void EndBlock(const OdbcHandle& stmt);

private:
    // Buffers of one bound parameter; they must live until SQLExecute returns.
    struct BoundParam {
        SQLLEN Indicator = 0;
        union {
            SQLINTEGER Int32;
            SQLBIGINT Int64;
            double Real;
            unsigned char Bit;
            SQL_TIMESTAMP_STRUCT Stamp;
        } Fixed{};
        QString Text;     // shares the parameter's text, no copy
        QByteArray Bytes; // shares the parameter's bytes
    };

    // One marker's values of a block of rows, bound column-wise.
    struct ArrayColumn {
        std::vector<char> Data;
        std::vector<SQLLEN> Indicators;
    };

    static void BindParam(const OdbcHandle& statement, SQLUSMALLINT number, const Param& param,
                          BoundParam& bound);
    static bool BindArrayColumn(const OdbcHandle& stmt, SQLUSMALLINT number, const Param* first,
                                int stride, int rows, ArrayColumn& column);

    std::vector<BoundParam> params_;
    std::vector<ArrayColumn> arrayColumns_;
};

} // namespace tarnwell::access
