#pragma once

#include "app/ui/rounded_network_image.h"

#include <QWidget>
#include <optional>

namespace navro::ui {

// A stored upload value (absolute URL, relative path or bare file name) shown through
// resolveMediaUrl and the image loader: decoded at 2 x its size (width clamped to 64..800, 800
// without a finite width; height clamped to 64..1200 when finite). While loading: the caller's
// view or a grey box with a violet spinner; with no URL or on failure: the caller's fallback
// or a grey box with a film icon and "No Image". A load error that names a broken cache
// database asks for the cache repair of the next start.
class ResolvedImage : public QWidget
{
    Q_OBJECT
public:
    struct Options
    {
        std::optional<double> width;
        std::optional<double> height;
        RoundedNetworkImage::Fit fit = RoundedNetworkImage::Fit::Cover;
        double radius = 0.0;
        QString kind = QStringLiteral("post");
    };

    ResolvedImage(const QString &path, const Options &options, QWidget *parent = nullptr,
        QWidget *loadingView = nullptr, QWidget *fallbackView = nullptr);

    static QSize decodeSizeFor(
        const std::optional<double> &width, const std::optional<double> &height);
    static bool isCacheDatabaseErrorText(const QString &text);

    // Re-resolves only when the path changes (clearing the failed flag).
    void setPath(const QString &path);
    QString path() const { return m_path; }
    std::optional<QString> resolvedUrl() const { return m_url; }
    bool isShowingFallback() const;
    RoundedNetworkImage *image() const { return m_image; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *makeLoadingBox();
    QWidget *makeFallbackBox();

    QString m_path;
    Options m_options;
    std::optional<QString> m_url;
    RoundedNetworkImage *m_image = nullptr;
    QWidget *m_customLoading;
    QWidget *m_customFallback;
};

} // namespace navro::ui
