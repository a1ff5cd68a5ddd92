#pragma once

#include "app/ui/change_notifier.h"

namespace navro {

// The catalog service holder of the composition root. It keeps no state; the catalog's reads are
// added to it by the catalog area.
class ContentApi : public ui::ChangeNotifier
{
    Q_OBJECT
public:
    using ui::ChangeNotifier::ChangeNotifier;
};

} // namespace navro
