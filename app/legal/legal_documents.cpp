/*
 * Builds the two legal texts the app shows, each as one structured document with its wording in
 * English and Sinhala side by side. An accessor runs its builder on the first call, keeps the
 * result until the program ends and returns a reference to that single object. Both builders take
 * the effective date, the contact heading and the support address from shared functions, so one
 * edit there changes both texts. The content is compiled in: nothing is read from disk or network,
 * and a built document is handed out as const.
 */
#include "app/legal/legal_documents.h"

namespace navro::legal {

namespace {

// Pairs the two wordings of one text, English first and Sinhala second. Both parameters have the
// same type, so the compiler can't notice a swapped pair; it would simply show each wording under
// the other language. No language is chosen here: both wordings travel in the document, which is
// why a view can switch language without asking for a different document.
LocalizedText tr2(const QString &en, const QString &si)
{
    return LocalizedText {en, si};
}

// Wraps a language pair as a paragraph block, so that it can stand in a section's block list
// beside bullet lists and callouts. It takes the strings in the same order as tr2, English then
// Sinhala. Bullets and callout texts call tr2 directly instead, because they are parts of a block
// and not blocks themselves.
LegalParagraph paragraph(const QString &en, const QString &si)
{
    return LegalParagraph {tr2(en, si)};
}

// Gives the date line that both documents carry, so the two can't drift apart. The other side of
// this is that a new date for one document moves the other one too; a document that needs a date
// of its own must stop calling this function and set its own pair. The line is finished display
// text, not a date value: nothing formats it, so the day, month and year have to be edited by hand
// in both wordings, which also order them differently.
const LocalizedText &effectiveLine()
{
    static const LocalizedText text = tr2(QStringLiteral("Effective 1 October 2026"),
        QStringLiteral("ක්\u200Dරියාත්මක දිනය: 2026 ඔක්තෝබර් 1"));
    return text;
}

// Holds the heading of the closing section of both documents, so the two sections match in either
// language. The other headings are written out where they are used, even where both documents have
// a section with the same id: the "changes" headings differ, one naming the policy and the other
// the terms. The static is set up by whichever builder calls first, so it doesn't matter which
// document is asked for first.
const LocalizedText &contactTitle()
{
    static const LocalizedText text = tr2(QStringLiteral("Contact"), QStringLiteral("සම්බන්ධීකරණය"));
    return text;
}

// Assembles the whole policy in memory and returns it by value; privacyPolicyDocument() calls it
// once and keeps the result. Periods and counts are plain prose, not constants, so each has to be
// changed in both languages: the retention section, for example, says 30 days for a deleted
// account and 90 for crash reports, once in English and once in Sinhala. Changing a number here
// changes only what the reader is told, not how the app or its services behave.
LegalDocument buildPrivacyPolicy()
{
    // The fields are filled one after another and none is computed from another, so their order is
    // free. A field added to the type has to be set in both builders, or it keeps whatever its
    // default initialisation gives it; for a plain number or enum with no initialiser of its own,
    // that is an indeterminate value.
    LegalDocument doc;
    doc.kind = LegalDocumentKind::privacy;
    doc.title = tr2(QStringLiteral("Privacy Policy"), QStringLiteral("රහස්\u200Dයතා ප්\u200Dරතිපත්තිය"));
    // Neighbouring literals are joined with nothing between them, so each fragment that ends
    // between two words must carry the space itself: "subtitles on " followed by "streams" reads
    // correctly, while without the trailing space it would read "onstreams". The same holds for
    // every wrapped text below, in both languages. Line breaks in the source never reach the
    // reader.
    doc.summary = tr2(
        QStringLiteral("Navro indexes video it does not host and overlays Sinhala subtitles on "
                       "streams you open from third-party providers. This policy explains exactly "
                       "what we collect, why we collect it, and what we will never do with it."),
        QStringLiteral("Navro තමන් සත්කාරකත්වය නොදරන වීඩියෝ සුචිගත කරන අතර, ඔබ තෙවන පාර්ශ්ව "
                       "සැපයුම්කරුවන්ගෙන් විවෘත කරන ප්\u200Dරවාහ මත සිංහල උපසිරැසි යොදයි. අප ලබාගන්නේ "
                       "කුමක්ද, එය ලබාගන්නේ ඇයි, සහ එය සමඟ අප කිසි විටෙක නොකරන්නේ කුමක්ද යන්න මෙම "
                       "ප්\u200Dරතිපත්තිය නිවැරදිව පැහැදිලි කරයි."));
    // Written by hand and, unlike the date, separate for each document. The "changes" section
    // tells the reader that the version and the effective date change together with the text, so
    // an edit to the wording calls for a new value here and a new date in effectiveLine(). Nothing
    // in the code ties the three together. It is a single string and not a language pair, so it
    // reads the same in English and Sinhala.
    doc.version = QStringLiteral("1.0");
    doc.effective = effectiveLine();
    doc.icon = LegalIcon::privacyTip;

    // Each section is an id, a heading and a list of blocks, which appear in the order written.
    // Ids are plain strings outside the language pairs, so they stay the same in either language.
    // Bullet lists need double braces: the outer pair builds the block, the inner one its list of
    // items. A callout takes a title, a body, a tone and an optional address, with std::nullopt
    // where there is none to show. Lead-ins depend on what follows: "three categories of data"
    // stands above exactly three bullets, so adding a fourth means rewording both languages.
    doc.sections = {
        LegalSection {
            QStringLiteral("scope"),
            tr2(QStringLiteral("Scope of this policy"), QStringLiteral("මෙම ප්\u200Dරතිපත්තියේ පරාසය")),
            {
                paragraph(
                    QStringLiteral("This policy covers the Navro applications for desktop, mobile "
                                   "and the web, your Navro account, and every service we run to "
                                   "support them, on every platform where Navro is available."),
                    QStringLiteral("මෙම ප්\u200Dරතිපත්තිය ඩෙස්ක්ටොප්, ජංගම දුරකථන සහ වෙබ් සඳහා වූ Navro "
                                   "යෙදුම්, ඔබගේ Navro ගිණුම, සහ ඒවාට සහාය වීම සඳහා අප පවත්වාගෙන "
                                   "යන සියලුම සේවාවන් ආවරණය කරයි; Navro ලබාගත හැකි සෑම වේදිකාවකටම "
                                   "එය අදාළ වේ.")),
                paragraph(
                    QStringLiteral("Navro is a discovery and subtitling layer. We do not host, "
                                   "upload or store any video: every stream you play comes "
                                   "directly from a third-party provider, and what Navro adds is "
                                   "the catalogue, the player interface and the subtitles."),
                    QStringLiteral("Navro යනු අන්තර්ගතය සොයාගැනීමේ සහ උපසිරැසි සැපයීමේ ස්තරයකි. "
                                   "අපි කිසිදු වීඩියෝවක් සත්කාරකත්වය කිරීම, උඩුගත කිරීම හෝ ගබඩා "
                                   "කිරීම නොකරමු: ඔබ වාදනය කරන සෑම ප්\u200Dරවාහයක්ම තෙවන පාර්ශ්ව "
                                   "සැපයුම්කරුවෙකුගෙන් සෘජුවම පැමිණෙන අතර, Navro එක් කරන්නේ "
                                   "නාමාවලිය, වාදක අතුරුමුහුණත සහ උපසිරැසි පමණි.")),
                LegalCallout {
                    tr2(QStringLiteral("The one thing to understand"),
                        QStringLiteral("තේරුම්ගන්න ඕන එකම කරුණ")),
                    tr2(QStringLiteral("Your watch history stays on this device. It leaves the "
                                       "device only if you sign in and turn on sync, and you can "
                                       "turn sync off again at any time."),
                        QStringLiteral("ඔබගේ නැරඹුම් ඉතිහාසය මෙම උපාංගයේම රැඳේ. ඔබ පුරනය වී "
                                       "සමමුහුර්තකරණය සක්\u200Dරිය කළහොත් පමණක් එය උපාංගයෙන් පිටතට "
                                       "යයි; ඕනෑම වේලාවක සමමුහුර්තකරණය නැවත අක්\u200Dරිය කළ හැකිය.")),
                    LegalTone::note,
                    std::nullopt,
                },
            },
        },
        LegalSection {
            QStringLiteral("what-we-collect"),
            tr2(QStringLiteral("What we collect"), QStringLiteral("අපි ලබාගන්නා දත්ත")),
            {
                paragraph(QStringLiteral("We collect three categories of data, and nothing else:"),
                    QStringLiteral("අපි ලබාගන්නේ දත්ත වර්ග තුනක් පමණි; වෙනත් කිසිවක් නොවේ:")),
                LegalBulletList {{
                    tr2(QStringLiteral("Account data: your username, e-mail address and profile "
                                       "picture, received from Google or Discord when you sign in, "
                                       "and the display name and bio you choose to add."),
                        QStringLiteral("ගිණුම් දත්ත: ඔබ පුරනය වන විට Google හෝ Discord වෙතින් "
                                       "ලැබෙන ඔබගේ පරිශීලක නාමය, ඊමේල් ලිපිනය සහ පැතිකඩ "
                                       "පින්තූරය, සහ ඔබ එක් කිරීමට තෝරාගන්නා සංදර්ශක නාමය සහ "
                                       "ඔබ ගැන කෙටි හැඳින්වීම.")),
                    tr2(QStringLiteral("Content you choose to save: collections, favourites, "
                                       "likes, comments, posts, content requests and, when sync "
                                       "is on, your watch history and playback positions."),
                        QStringLiteral("ඔබ සුරැකීමට තෝරාගන්නා අන්තර්ගතය: එකතු, ප්\u200Dරියතම දෑ, "
                                       "කැමැත්තන්, අදහස්, පළ කිරීම්, අන්තර්ගත ඉල්ලීම් සහ, "
                                       "සමමුහුර්තකරණය සක්\u200Dරිය විට, ඔබගේ නැරඹුම් ඉතිහාසය සහ "
                                       "වාදනය නැවැත්වූ ස්ථාන.")),
                    tr2(QStringLiteral("Technical data: the app version, your operating system, a "
                                       "random device identifier and crash or error reports, used "
                                       "to keep the app working."),
                        QStringLiteral("තාක්ෂණික දත්ත: යෙදුමේ අනුවාදය, ඔබගේ මෙහෙයුම් පද්ධතිය, "
                                       "අහඹු උපාංග හඳුනාගැනීමේ අංකයක් සහ බිඳවැටීම් හෝ දෝෂ "
                                       "වාර්තා; මේවා යෙදුම නිසි ලෙස ක්\u200Dරියා කරවීමට භාවිත වේ.")),
                }},
                LegalCallout {
                    tr2(QStringLiteral("What we never collect"),
                        QStringLiteral("අපි කිසි විටක ලබාගන්නේ නැති දේ")),
                    tr2(QStringLiteral("We never collect your passwords, payment details, "
                                       "contacts, precise location or the files on your device, "
                                       "and we never record what you watch outside Navro."),
                        QStringLiteral("අපි කිසි විටෙක ඔබගේ මුරපද, ගෙවීම් විස්තර, සබඳතා, "
                                       "නිශ්චිත පිහිටීම හෝ ඔබගේ උපාංගයේ ඇති ගොනු ලබා නොගනිමු; "
                                       "Navro වලින් පිටත ඔබ නරඹන දේ ද කිසි විටෙක වාර්තා "
                                       "නොකරමු.")),
                    LegalTone::commitment,
                    std::nullopt,
                },
            },
        },
        LegalSection {
            QStringLiteral("why-we-collect"),
            tr2(QStringLiteral("Why we collect it"), QStringLiteral("ඇයි අපි එය ලබාගන්නවා")),
            {
                paragraph(
                    QStringLiteral("Every purpose below is needed to run the service. Anything "
                                   "optional, such as syncing your watch history, is asked for "
                                   "first and stays off until you turn it on."),
                    QStringLiteral("පහත සඳහන් සෑම අරමුණක්ම සේවාව පවත්වාගෙන යාමට අවශ්\u200Dය වේ. "
                                   "නැරඹුම් ඉතිහාසය සමමුහුර්ත කිරීම වැනි විකල්ප දේ සඳහා මුලින්ම "
                                   "ඔබගෙන් අවසර ඉල්ලන අතර, ඔබ එය සක්\u200Dරිය කරන තුරු එය අක්\u200Dරියව "
                                   "පවතී.")),
                LegalBulletList {{
                    tr2(QStringLiteral("To sign you in and keep your collections, favourites and "
                                       "history in sync across your devices."),
                        QStringLiteral("ඔබව පුරනය කිරීමට සහ ඔබගේ එකතු, ප්\u200Dරියතම දෑ සහ ඉතිහාසය "
                                       "ඔබගේ සියලු උපාංග අතර සමමුහුර්තව තබා ගැනීමට.")),
                    tr2(QStringLiteral("To let you resume a film or episode where you stopped."),
                        QStringLiteral("ඔබ නැවැත්වූ තැනින්ම චිත්\u200Dරපටයක් හෝ කථාංගයක් නැවත "
                                       "ආරම්භ කිරීමට ඔබට ඉඩ දීමට.")),
                    tr2(QStringLiteral("To find and fix faults, using crash and error reports."),
                        QStringLiteral("බිඳවැටීම් සහ දෝෂ වාර්තා භාවිතයෙන් දෝෂ සොයාගෙන ඒවා "
                                       "නිවැරදි කිරීමට.")),
                    tr2(QStringLiteral("To answer your support requests and feedback."),
                        QStringLiteral("ඔබගේ සහාය ඉල්ලීම්වලට සහ ප්\u200Dරතිපෝෂණවලට පිළිතුරු "
                                       "දීමට.")),
                }},
            },
        },
        LegalSection {
            QStringLiteral("sharing"),
            tr2(QStringLiteral("Who sees your data"), QStringLiteral("ඔබගේ දත්ත කවුරුන් දකිනවා")),
            {
                paragraph(
                    QStringLiteral("We do not sell your data and we do not share it for "
                                   "advertising. A small number of processors handle it on our "
                                   "behalf, only to run the service:"),
                    QStringLiteral("අපි ඔබගේ දත්ත විකුණන්නේ නැති අතර, වෙළඳ දැන්වීම් සඳහා බෙදා "
                                   "ගන්නේ ද නැත. සේවාව පවත්වාගෙන යාම සඳහා පමණක්, අප වෙනුවෙන් එය "
                                   "හසුරුවන්නේ සේවා සපයන්නන් කිහිප දෙනෙකු පමණි:")),
                LegalBulletList {{
                    tr2(QStringLiteral("Google, when you sign in with your Google account."),
                        QStringLiteral("ඔබ ඔබගේ Google ගිණුමෙන් පුරනය වන විට, Google.")),
                    tr2(QStringLiteral("Firebase, which provides infrastructure such as app "
                                       "set-up and notifications."),
                        QStringLiteral("යෙදුම සැකසීම සහ දැනුම්දීම් වැනි යටිතල පහසුකම් සපයන "
                                       "Firebase.")),
                    tr2(QStringLiteral("Discord and Telegram, when you choose to write to us "
                                       "there."),
                        QStringLiteral("ඔබ එහිදී අපට ලිවීමට තෝරාගන්නා විට, Discord සහ "
                                       "Telegram.")),
                    tr2(QStringLiteral("The outside video host whose stream you play, which "
                                       "receives your request just as it would from any web "
                                       "browser."),
                        QStringLiteral("ඔබ වාදනය කරන ප්\u200Dරවාහය සපයන බාහිර වීඩියෝ සත්කාරකය; ඕනෑම "
                                       "වෙබ් බ්\u200Dරව්සරයකින් මෙන්ම ඔබගේ ඉල්ලීම එයට ලැබේ.")),
                }},
            },
        },
        LegalSection {
            QStringLiteral("retention"),
            tr2(QStringLiteral("How long we keep it"),
                QStringLiteral("අපි එය කොච්චර කාලයකට තබාගනීමට ඉන්ද්\u200Dරිය කරනවා")),
            {
                paragraph(
                    QStringLiteral("We keep account data for as long as your account exists. When "
                                   "you delete your account, your profile and everything you saved "
                                   "are removed from our systems within 30 days; crash and error "
                                   "reports are deleted after 90 days."),
                    QStringLiteral("ඔබගේ ගිණුම පවතින තාක් කල් අපි ගිණුම් දත්ත තබා ගනිමු. ඔබ "
                                   "ඔබගේ ගිණුම මකා දැමූ විට, ඔබගේ පැතිකඩ සහ ඔබ සුරැකි සියල්ල දින "
                                   "30ක් ඇතුළත අපගේ පද්ධතිවලින් ඉවත් කෙරේ; බිඳවැටීම් සහ දෝෂ "
                                   "වාර්තා දින 90කට පසු මකා දමනු ලැබේ.")),
            },
        },
        LegalSection {
            QStringLiteral("security"),
            tr2(QStringLiteral("Security and your control"),
                QStringLiteral("ආරක්ෂාව සහ ඔබගේ පාලනය")),
            {
                paragraph(
                    QStringLiteral("Your sign-in token is kept in your system's protected storage "
                                   "and every connection to Navro is encrypted. You can sign out, "
                                   "delete what you saved or ask us to delete your account at any "
                                   "time."),
                    QStringLiteral("ඔබගේ පුරනය වීමේ ටෝකනය ඔබගේ පද්ධතියේ ආරක්ෂිත ගබඩාවේ තබා "
                                   "ඇති අතර, Navro වෙත ඇති සෑම සම්බන්ධතාවයක්ම සංකේතනය කර ඇත. "
                                   "ඔබට ඕනෑම වේලාවක ඉවත් විය හැකිය, ඔබ සුරැකි දේ මකා දැමිය "
                                   "හැකිය, නැතහොත් ඔබගේ ගිණුම මකා දැමීමට අපෙන් ඉල්ලා සිටිය "
                                   "හැකිය.")),
            },
        },
        LegalSection {
            QStringLiteral("changes"),
            tr2(QStringLiteral("Changes to this policy"),
                QStringLiteral("මෙම ප්\u200Dරතිපත්තියට වෙනස්කම්")),
            {
                paragraph(
                    QStringLiteral("When this policy changes, the version and the effective date "
                                   "at the top change with it. The policy ships inside the app, so "
                                   "the text you see here is always the one that applies to your "
                                   "copy."),
                    QStringLiteral("මෙම ප්\u200Dරතිපත්තිය වෙනස් වන විට, ඉහළින් ඇති අනුවාදය සහ "
                                   "ක්\u200Dරියාත්මක දිනය ද ඒ සමඟම වෙනස් වේ. ප්\u200Dරතිපත්තිය යෙදුම තුළම "
                                   "ඇතුළත් කර ඇති බැවින්, ඔබ මෙහි දකින පාඨය සැමවිටම ඔබගේ පිටපතට "
                                   "අදාළ වන පාඨයයි.")),
            },
        },
        LegalSection {
            QStringLiteral("contact"),
            contactTitle(),
            {
                LegalCallout {
                    tr2(QStringLiteral("Ask us anything"), QStringLiteral("අපට ඕනෑම දෙයක් අහන්න")),
                    tr2(QStringLiteral("Questions about your data or this policy? Write to us and "
                                       "a member of our team will answer."),
                        QStringLiteral("ඔබගේ දත්ත හෝ මෙම ප්\u200Dරතිපත්තිය ගැන ප්\u200Dරශ්න තිබේද? අපට "
                                       "ලියන්න; අපගේ කණ්ඩායමේ සාමාජිකයෙකු ඔබට පිළිතුරු දෙනු "
                                       "ඇත.")),
                    LegalTone::note,
                    supportEmailAddress(),
                },
            },
        },
    };
    // Returned by name, so the document is moved or built in place in the caller and its sections
    // aren't duplicated.
    return doc;
}

// Assembles the terms in the same way as the policy, for termsDocument() to keep. The acceptance
// section refers to the other document by its title, as ordinary words in both languages and not
// through its title field, so renaming the policy in buildPrivacyPolicy() leaves the old name
// standing here. The minimum age of 13 in the accounts section is likewise prose, written once per
// language; no age check reads it from this text.
LegalDocument buildTerms()
{
    LegalDocument doc;
    doc.kind = LegalDocumentKind::terms;
    doc.title = tr2(QStringLiteral("Terms & Conditions"), QStringLiteral("සේවා කොන්දේසි"));
    // The statement that the service is an index and not a host is made again in the "service"
    // section below and in the summary and scope of the privacy policy. These are separate
    // strings, so a change to that position has to be carried through all of them, in both
    // languages.
    doc.summary = tr2(
        QStringLiteral("These terms set out what you can expect from Navro and what we expect from "
                       "you. The short version: we are an index and a subtitle layer, not a host, "
                       "and we ask you not to use the service to break the law or to redistribute "
                       "our work."),
        QStringLiteral("Navro වෙතින් ඔබට බලාපොරොත්තු විය හැකි දේ සහ අප ඔබෙන් බලාපොරොත්තු වන දේ "
                       "මෙම කොන්දේසිවල දැක්වේ. කෙටියෙන් කිවහොත්: අපි සුචියක් සහ උපසිරැසි ස්තරයක් "
                       "මිස සත්කාරකයෙකු නොවෙමු; නීතිය කඩ කිරීමට හෝ අපගේ නිර්මාණ නැවත බෙදා "
                       "හැරීමට සේවාව භාවිත නොකරන ලෙස අපි ඔබෙන් ඉල්ලා සිටිමු."));
    // Counts separately from the policy's version, though both read 1.0 at present. Raising one
    // leaves the other alone, whereas the date on the next line is shared, so a revision of the
    // terms alone would also put the new date on the policy.
    doc.version = QStringLiteral("1.0");
    doc.effective = effectiveLine();
    doc.icon = LegalIcon::gavel;

    // Ids need to be distinct only within one document: "changes" and "contact" occur in the
    // policy as well, so an id alone doesn't say which text it belongs to. The bullets under
    // "acceptable-use" complete the lead-in "You agree not to:", so each must begin with the
    // forbidden act, as in "Copy, modify"; a bullet phrased as "Do not copy" would turn the
    // meaning round. The contact callout speaks of "the address below", which makes sense only
    // while its last member holds an address and not std::nullopt.
    doc.sections = {
        LegalSection {
            QStringLiteral("acceptance"),
            tr2(QStringLiteral("Acceptance of these terms"), QStringLiteral("මෙම කොන්දේසි පිළිගැනීම")),
            {
                paragraph(
                    QStringLiteral("By using Navro or creating an account, you accept these terms "
                                   "and our Privacy Policy. If you do not agree with them, please "
                                   "do not use the service."),
                    QStringLiteral("Navro භාවිත කිරීමෙන් හෝ ගිණුමක් සෑදීමෙන්, ඔබ මෙම කොන්දේසි "
                                   "සහ අපගේ රහස්\u200Dයතා ප්\u200Dරතිපත්තිය පිළිගනී. ඔබ ඒවාට එකඟ නොවන්නේ "
                                   "නම්, කරුණාකර සේවාව භාවිත නොකරන්න.")),
            },
        },
        LegalSection {
            QStringLiteral("service"),
            tr2(QStringLiteral("What Navro is"), QStringLiteral("Navro යනු කුමක්ද")),
            {
                paragraph(
                    QStringLiteral("Navro is a content discovery bridge and subtitle service. It "
                                   "organises links to video that is already publicly available "
                                   "elsewhere and lets you watch it with Sinhala or English "
                                   "subtitles."),
                    QStringLiteral("Navro යනු අන්තර්ගතය සොයාගැනීමේ පාලමක් සහ උපසිරැසි සේවාවකි. "
                                   "එය වෙනත් තැන්වල දැනටමත් ප්\u200Dරසිද්ධියේ ලබාගත හැකි වීඩියෝ සඳහා වූ "
                                   "සබැඳි පිළිවෙළට සකසන අතර, ඒවා සිංහල හෝ ඉංග්\u200Dරීසි උපසිරැසි සමඟ "
                                   "නැරඹීමට ඔබට ඉඩ සලසයි.")),
                paragraph(
                    QStringLiteral("Video streams straight from the outside server to your "
                                   "device. Navro's own part is the interface you use and the "
                                   "subtitles laid over the picture."),
                    QStringLiteral("වීඩියෝව බාහිර සේවාදායකයෙන් සෘජුවම ඔබගේ උපාංගයට ප්\u200Dරවාහනය "
                                   "වේ. Navro සතු කොටස වන්නේ ඔබ භාවිත කරන අතුරුමුහුණත සහ රූපය "
                                   "මත දිස්වන උපසිරැසි පමණි.")),
            },
        },
        LegalSection {
            QStringLiteral("accounts"),
            tr2(QStringLiteral("Your account"), QStringLiteral("ඔබගේ ගිණුම")),
            {
                paragraph(
                    QStringLiteral("You must be at least 13 years old to create an account. Keep "
                                   "your sign-in details private: you are responsible for what is "
                                   "done through your account, and you should tell us at once if "
                                   "you think someone else is using it."),
                    QStringLiteral("ගිණුමක් සෑදීමට ඔබ අවම වශයෙන් වයස අවුරුදු 13ක් විය යුතුය. "
                                   "ඔබගේ පුරනය වීමේ තොරතුරු රහසිගතව තබා ගන්න: ඔබගේ ගිණුම හරහා "
                                   "සිදු කෙරෙන දේ සඳහා ඔබ වගකිව යුතු අතර, වෙනත් අයෙකු එය භාවිත "
                                   "කරන බව ඔබ සිතන්නේ නම් වහාම අපට දැනුම් දිය යුතුය.")),
            },
        },
        LegalSection {
            QStringLiteral("acceptable-use"),
            tr2(QStringLiteral("Acceptable use"), QStringLiteral("භාවිතය ගැන")),
            {
                paragraph(QStringLiteral("Navro is for your personal, non-commercial viewing only. "
                                         "You agree not to:"),
                    QStringLiteral("Navro ඔබගේ පෞද්ගලික, වාණිජ නොවන නැරඹීම සඳහා පමණි. ඔබ පහත "
                                   "දේ නොකිරීමට එකඟ වේ:")),
                LegalBulletList {{
                    tr2(QStringLiteral("Redistribute, sell or rehost the streams, subtitles or "
                                       "other material you reach through Navro."),
                        QStringLiteral(
                            "Navro හරහා ඔබට ලැබෙන ප්\u200Dරවාහ, උපසිරැසි හෝ වෙනත් ද්\u200Dරව්\u200Dය "
                            "නැවත බෙදා හැරීම, විකිණීම හෝ වෙනත් තැනක සත්කාරකත්වය "
                            "කිරීම.")),
                    tr2(QStringLiteral("Copy, modify, decompile or reverse-engineer the "
                                       "application."),
                        QStringLiteral("යෙදුම පිටපත් කිරීම, වෙනස් කිරීම, විසංයෝජනය කිරීම හෝ "
                                       "ප්\u200Dරතිලෝම ඉංජිනේරුකරණය කිරීම.")),
                    tr2(QStringLiteral("Remove or hide copyright, subtitle-credit or other "
                                       "notices."),
                        QStringLiteral("ප්\u200Dරකාශන හිමිකම්, උපසිරැසි සකසුවන්ගේ නම් හෝ වෙනත් "
                                       "දැන්වීම් ඉවත් කිරීම හෝ සැඟවීම.")),
                    tr2(QStringLiteral("Scrape, crawl or harvest the service with bots or other "
                                       "automated tools."),
                        QStringLiteral("බොට් හෝ වෙනත් ස්වයංක්\u200Dරීය මෙවලම් මගින් සේවාව පිරික්සීම "
                                       "හෝ එහි දත්ත ස්වයංක්\u200Dරීයව උකහා ගැනීම.")),
                }},
            },
        },
        LegalSection {
            QStringLiteral("third-party-content"),
            tr2(QStringLiteral("Third-party content"), QStringLiteral("බාහිර අන්තර්ගතය")),
            {
                paragraph(
                    QStringLiteral("The video you watch belongs to its owners and is served by "
                                   "third parties that Navro does not control. We do not check, "
                                   "endorse or answer for their content, availability or "
                                   "advertising; if you believe a link infringes your rights, "
                                   "write to us and we will remove it from the index."),
                    QStringLiteral("ඔබ නරඹන වීඩියෝ එහි හිමිකරුවන්ට අයත් වන අතර, Navro පාලනය "
                                   "නොකරන තෙවන පාර්ශ්ව විසින් සපයනු ලැබේ. ඔවුන්ගේ අන්තර්ගතය, "
                                   "ලබාගත හැකි බව හෝ වෙළඳ දැන්වීම් අපි පරීක්ෂා නොකරමු, අනුමත "
                                   "නොකරමු, ඒවා සඳහා වගකීම ද නොගනිමු; යම් සබැඳියක් ඔබගේ "
                                   "අයිතිවාසිකම් උල්ලංඝනය කරන බව ඔබ විශ්වාස කරන්නේ නම්, අපට "
                                   "ලියන්න; අපි එය සුචියෙන් ඉවත් කරන්නෙමු.")),
            },
        },
        LegalSection {
            QStringLiteral("disclaimers"),
            tr2(QStringLiteral("Disclaimers and liability"), QStringLiteral("වගකීම් සහතික නොකිරීම")),
            {
                paragraph(
                    QStringLiteral("Navro is provided as it is and as available, without "
                                   "warranties of any kind. To the extent the law allows, we are "
                                   "not liable for any loss or damage that comes from using the "
                                   "service or from content served by third parties."),
                    QStringLiteral("Navro සපයනු ලබන්නේ එය පවතින ආකාරයෙන් සහ ලබාගත හැකි පරිදි, "
                                   "කිසිදු ආකාරයක වගකීම් සහතිකයකින් තොරවය. නීතිය ඉඩ දෙන තාක් "
                                   "දුරට, සේවාව භාවිත කිරීමෙන් හෝ තෙවන පාර්ශ්ව විසින් සපයන "
                                   "අන්තර්ගතයෙන් ඇති වන කිසිදු අලාභයක් හෝ හානියක් සඳහා අපි "
                                   "වගකිව යුතු නොවෙමු.")),
            },
        },
        LegalSection {
            QStringLiteral("law"),
            tr2(QStringLiteral("Governing law"), QStringLiteral("නීතිමය තත්ත්වය")),
            {
                paragraph(
                    QStringLiteral("These terms are governed by the laws of Sri Lanka, and any "
                                   "dispute about them will be settled by the courts of Sri "
                                   "Lanka."),
                    QStringLiteral("මෙම කොන්දේසි ශ්\u200Dරී ලංකාවේ නීතිවලට යටත් වන අතර, ඒවා සම්බන්ධ "
                                   "ඕනෑම ආරවුලක් ශ්\u200Dරී ලංකාවේ අධිකරණ මගින් විසඳනු ලැබේ.")),
            },
        },
        LegalSection {
            QStringLiteral("changes"),
            tr2(QStringLiteral("Changes to these terms"), QStringLiteral("මෙම කොන්දේසි වෙනස් කිරීම")),
            {
                paragraph(
                    QStringLiteral("We may change these terms when the service changes. The "
                                   "version and the effective date at the top show which terms "
                                   "apply, and continuing to use Navro after a change means you "
                                   "accept the new terms."),
                    QStringLiteral("සේවාව වෙනස් වන විට අපට මෙම කොන්දේසි වෙනස් කළ හැකිය. අදාළ "
                                   "වන්නේ කුමන කොන්දේසි දැයි ඉහළින් ඇති අනුවාදය සහ ක්\u200Dරියාත්මක "
                                   "දිනය පෙන්වයි; වෙනසකින් පසු Navro දිගටම භාවිත කිරීමෙන් ඔබ නව "
                                   "කොන්දේසි පිළිගන්නා බව අදහස් වේ.")),
            },
        },
        LegalSection {
            QStringLiteral("contact"),
            contactTitle(),
            {
                LegalCallout {
                    tr2(QStringLiteral("Questions about these terms"),
                        QStringLiteral("මෙම කොන්දේසි ගැන ප්\u200Dරශ්න")),
                    tr2(QStringLiteral("Write to us at the address below."),
                        QStringLiteral("පහත ලිපිනයට අපට ලියන්න.")),
                    LegalTone::note,
                    supportEmailAddress(),
                },
            },
        },
    };
    return doc;
}

} // namespace

// Sole source of the support address, used by the contact callout of both documents. It stands
// outside the unnamed namespace, so other source files can call it too, and the builders above can
// use it before its definition because the header has already declared it. The address is taken
// when a document is built and then stays in that document. It is one string for both languages,
// so the callouts pass it apart from their translated text.
QString supportEmailAddress()
{
    return QStringLiteral("support@navrozuzad.app");
}

// Returns the one policy object of the program, building it on the first call. Returning a
// reference matters to callers: LegalDocumentView stores the reference it is given and not a
// document of its own, so it needs an object that outlives it. This one lasts until static objects
// are destroyed at program exit. A caller that wants a changed text has to copy the document
// first, since the reference is const.
const LegalDocument &privacyPolicyDocument()
{
    // Initialising a function-level static is thread-safe in C++11 and later: if two threads
    // arrive together, one builds and the other waits for the finished object. The builder must
    // therefore never call this function, even indirectly, as re-entering the initialisation is
    // undefined behaviour. If the builder throws, the object counts as not built and the next call
    // tries again.
    static const LegalDocument document = buildPrivacyPolicy();
    return document;
}

// Works like privacyPolicyDocument(), with an object of its own. The two are independent, so a
// screen that shows only the terms never causes the policy to be built, and both references can be
// held at the same time. Repeated calls return the same object, so comparing addresses is enough
// to tell whether two views show the same document.
const LegalDocument &termsDocument()
{
    // Both languages are built in this one step, so a later language switch needs no rebuild and a
    // reference handed out earlier stays valid. The shared date and heading are statics as well;
    // they are complete before this object is, so they are destroyed after it.
    static const LegalDocument document = buildTerms();
    return document;
}

} // namespace navro::legal
