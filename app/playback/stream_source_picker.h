#pragma once

#include "app/core/records/stream_source.h"

#include <QList>
#include <QWidget>
#include <functional>

namespace navro::playback {

// The content of the "Choose stream" dialog: a header with a close button and either one tile per
// source (a tap calls onSelect; the picker does not close itself) or the empty state.
class StreamSourcePicker : public QWidget
{
    Q_OBJECT
public:
    StreamSourcePicker(QList<StreamSource> sources,
        std::function<void(const StreamSource &)> onSelect, std::function<void()> onClose,
        QWidget *parent = nullptr);

    QSize sizeHint() const override;

private:
    QList<StreamSource> m_sources;
};

} // namespace navro::playback
