#pragma once

#include <QString>

// The colours of the pages the sign-in flows serve to the user's web browser (the loopback
// listener's answer, the Google success page). They are CSS the browser reads, written out as the
// pages need them; the page templates name them by place markers ({{pageBackground}}).
namespace navro::auth::browser_page_style {

struct PageColour
{
    const char *name;
    const char *css;
};

inline constexpr PageColour colours[] = {
    {"pageBackground", "#0B0B0B"},
    {"pageText", "#FFFFFF"},
    {"secondaryText", "rgba(255, 255, 255, 0.6)"},
    {"cardFill", "rgba(255, 255, 255, 0.03)"},
    {"cardBorder", "rgba(255, 255, 255, 0.10)"},
    {"cardShadow", "rgba(0, 0, 0, 0.5)"},
    {"okText", "#4CAF50"},
    {"okFill", "rgba(76, 175, 80, 0.12)"},
    {"failureText", "#F87171"},
    {"failureFill", "rgba(248, 113, 113, 0.12)"},
    {"waitText", "#94A3B8"},
    {"waitFill", "rgba(148, 163, 184, 0.12)"},
    {"spinnerTrack", "rgba(255, 255, 255, 0.1)"},
    {"spinnerHead", "#7C5CFF"},
    {"logoGradientStart", "#6A5AE0"},
    {"logoGradientEnd", "#A08CFE"},
};

// The page template with every {{name}} replaced by its colour.
inline QString withColours(const char *pageTemplate)
{
    QString page = QString::fromUtf8(pageTemplate);
    for (const PageColour &colour : colours)
        page.replace(QStringLiteral("{{") + QLatin1String(colour.name) + QStringLiteral("}}"),
            QLatin1String(colour.css));
    return page;
}

} // namespace navro::auth::browser_page_style
