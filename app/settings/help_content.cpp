/*
 * Supplies the fixed text of the help area: a list of questions with answers and a list of contact
 * links. Two free functions each build and return a fresh list by value, with no shared state, no
 * input and no required call order. A caller may therefore change its copy without affecting later
 * calls. The wording is compiled in, so changing it means a rebuild.
 */
#include "app/settings/help_content.h"

namespace navro::settings {

// The list keeps the order written here. Some facts appear in more than one answer: the sign-in
// providers are named in both the account and the sync entries, and syncing also comes up under
// offline viewing, so a change to either has to be made in each place.
QList<FaqEntry> helpFaqs()
{
    // Each entry is filled by position, question first and answer second; both are strings, so
    // swapping them still compiles. Adjacent literals are joined with nothing between them, which
    // is why a fragment ends in a space before the next: without it "Navro " and "uses" would
    // become "Navrouses".
    return {
        {QStringLiteral("How do I create an account?"),
            QStringLiteral("Tap the avatar at the bottom of the sidebar and choose Sign In. Navro "
                           "uses Google or Discord — there is no password to choose or remember, "
                           "and signing in on one device signs you in on the other.")},
        {QStringLiteral("How do I add anime to My Watchlist or Collections?"),
            QStringLiteral("When viewing any anime title, click the Bookmark icon or \"Add to "
                           "Collection\" button. You can manage all your collections from the "
                           "sidebar navigation.")},
        {QStringLiteral("Can I download content for offline viewing?"),
            QStringLiteral("Not currently. Streaming is served from third-party hosts, so offline "
                           "playback is not something we can guarantee. Your watch progress and "
                           "favorites do sync across devices once you are signed in.")},
        {QStringLiteral("How do I change video quality?"),
            QStringLiteral("Quality follows the streaming server you pick. When a title offers "
                           "several sources, choose a higher-quality one from the server list "
                           "before pressing play — the first listed is not always the best one for "
                           "your connection.")},
        {QStringLiteral("How do I watch anime episodes?"),
            QStringLiteral("Browse our catalog from the Home or Browse tabs, click on any anime "
                           "series or movie, and select an episode from the episode list. Navro "
                           "features ultra-fast streaming with multi-audio and Sinhala / English "
                           "subtitles.")},
        {QStringLiteral("How does manga reading work on desktop?"),
            QStringLiteral("Open the Manga tab to browse our library. In the desktop reader, you "
                           "can switch between Horizontal Paged mode (using arrow keys or scrub "
                           "slider) and Vertical Webtoon mode (scroll with mouse wheel).")},
        {QStringLiteral("Can I sync my watch history across Windows and Android?"),
            QStringLiteral("Yes! Sign in with your Google or Discord account on both devices. Your "
                           "watch progress, favorites, and manga bookmarks automatically sync in "
                           "real-time.")},
        {QStringLiteral("Why is an anime episode buffering or not loading?"),
            QStringLiteral("Please verify your internet connection. You can also select an "
                           "alternative streaming server from the video player settings or clear "
                           "your local cache in Settings.")},
        {QStringLiteral("How do I request a missing anime or manga title?"),
            QStringLiteral("Click on \"Request Content\" in your profile sidebar menu. You can "
                           "search the global anime database and submit requests directly to our "
                           "team.")},
    };
}

// The address is held as a QUrl, and the schemes differ: two entries are https and the last is
// mailto, so code that opens a link can't assume a web page.
QList<SupportLink> supportLinks()
{
    // The order within an entry is title, description, button label, address. The first three are
    // all strings, so the compiler won't notice if they are mixed up.
    return {
        {QStringLiteral("Discord Community"),
            QStringLiteral("Join 5,000+ anime fans & get live help"), QStringLiteral("Join Server"),
            QUrl(QStringLiteral("https://discord.gg/navrozuzad"))},
        {QStringLiteral("Telegram Channel"),
            QStringLiteral("Latest episode releases & server status"),
            QStringLiteral("Join Channel"), QUrl(QStringLiteral("https://t.me/navrozuzad"))},
        {QStringLiteral("Email Support"), QStringLiteral("Contact our administration team"),
            QStringLiteral("Send Email"), QUrl(QStringLiteral("mailto:support@navrozuzad.app"))},
    };
}

} // namespace navro::settings
