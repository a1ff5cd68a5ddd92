#pragma once

#include <QString>

namespace navro {

// A count in a few characters: below 1,000 the plain number; up to 999,999 the number of
// thousands with one decimal and "K" (1000 → "1.0K"); from there the number of millions with one
// decimal and "M". A value that would read "1000.0K" once rounded reads "1.0M". Rounding is that
// of QString::number(x, 'f', 1) on the exact quotient.
QString formatCompactCount(qint64 count);

} // namespace navro
