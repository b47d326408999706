/*
 * Builds the one-line answer for a file from its description and the three browsers' verdicts.
 * CheckText asks SupportIn once per browser, gathers browsers with an equal verdict into one
 * clause, then appends the clauses to the description, worst outcome first. Files of kind Unknown
 * or Unreadable leave early with one fixed clause naming every browser, and their verdicts are not
 * used.
 */
#include "media/CheckText.h"

#include "media/BrowserSupport.h"

#include <vector>

namespace vistrelle {

namespace {

// "Chromium", "Chromium or Firefox", "Chromium, Firefox or Safari".
std::string Joined(const std::vector<Browser>& browsers, const char* last) {
    std::string text;
    for (std::size_t k = 0; k < browsers.size(); ++k) {
        if (k > 0) {
            text += k + 1 == browsers.size() ? last : ", ";
        }
        text += BrowserName(browsers[k]);
    }
    return text;
}

} // namespace

std::string CheckText(const MediaInfo& info) {
    struct Clause {
        Verdict verdict;
        std::vector<Browser> browsers;
    };
    std::vector<Clause> clauses;
    for (const Browser browser : kBrowsers) {
        const Verdict verdict = SupportIn(browser, info);
        bool joined = false;
        // Reasons compare by their characters, so equal wording from different table rows still
        // merges. A clause is added only when none matches, so at most one can match here and the
        // loop needs no break.
        for (Clause& clause : clauses) {
            if (clause.verdict.showing == verdict.showing &&
                clause.verdict.reason == verdict.reason) {
                clause.browsers.push_back(browser);
                joined = true;
            }
        }
        if (!joined) {
            clauses.push_back({verdict, {browser}});
        }
    }
    const bool clip = info.kind == FileKind::Clip;
    std::string text = DescribeMedia(info);
    if (info.kind == FileKind::Unknown) {
        // Its problem is why, and no browser does better.
        return text + (info.problem.empty() ? "" : " (" + info.problem + ")") +
               "; will not show in " + Joined({kBrowsers.begin(), kBrowsers.end()}, " or ");
    }
    // Unlike the branch above, this one does not add info.problem to the text itself.
    if (info.kind == FileKind::Unreadable) {
        return text + "; will not show in " + Joined({kBrowsers.begin(), kBrowsers.end()}, " or ");
    }
    // What fails first, as that is what the reader looks for.
    for (const Showing showing : {Showing::DoesNotShow, Showing::WithoutSound, Showing::Shows}) {
        // Several clauses can share one outcome: if Chromium and Safari fail for one reason and
        // Firefox for another, two "will not" clauses follow each other, in the order their first
        // browser has in kBrowsers.
        for (const Clause& clause : clauses) {
            if (clause.verdict.showing != showing) {
                continue;
            }
            switch (showing) {
            case Showing::DoesNotShow:
                text += std::string(clip ? "; will not play in " : "; will not show in ") +
                        Joined(clause.browsers, " or ") + ": " + std::string(clause.verdict.reason);
                break;
            case Showing::WithoutSound:
                text += "; plays without sound in " + Joined(clause.browsers, " or ") + ": " +
                        std::string(clause.verdict.reason);
                break;
            case Showing::Shows:
                text += std::string(clip ? "; plays in " : "; shows in ") +
                        Joined(clause.browsers, " and ");
                break;
            }
        }
    }
    return text;
}

} // namespace vistrelle
