#pragma once

#include <QString>

namespace navro {

// How the chapter reader lays out its pages: one page at a time (horizontal) or one continuous
// vertical strip (verticalContinuous).
enum class ReaderMode { horizontal, verticalContinuous };

// "Paged" / "Webtoon".
QString readerModeLabel(ReaderMode mode);
// "ReaderMode.horizontal" / "ReaderMode.verticalContinuous".
QString readerModeText(ReaderMode mode);

} // namespace navro
