/*
 * Sets the direct item's bad-row file up from its opened reader.
 */
#include "engine/RecordLoopItem.h"

#include "io/DataReader.h"

namespace tarnwell {

void DirectConvertItem::AfterReaderOpen() {
    badFile_.Setup(*reader_);
}

} // namespace tarnwell
