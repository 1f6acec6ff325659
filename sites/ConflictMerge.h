#pragma once

#include "Merge.h"

#include <QSet>
#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace platform {
class Desktop;
}

// The automatic merge of the conflict copies a sync program leaves beside an open data file
// (see ConflictCopies.h): each copy is merged into the file in one transaction and then moved
// to the desktop's trash, so that nothing either computer held is lost and nothing is deleted
// outright. A window runs it at start, on Refresh and when its data folder changes.
class ConflictMerge
{
public:
    // How the passwords of one copy come into the file: the hook to store them with (none for
    // a copy that needs none), or nullopt when the copy is not to be merged (the user
    // cancelled its master password). May throw store::StoreError, which is told.
    using ResealFor = std::function<std::optional<store::Reseal>(const QString& copy)>;

    // What came in, for the status line.
    struct Outcome
    {
        int changes = 0;
        int copies = 0;
    };

    // window gives the parent of the messages, looked at when one is shown.
    ConflictMerge(platform::Desktop& desktop, std::function<QWidget*()> window);

    // Merges every conflict copy of the file. A copy that cannot be merged (damaged, another
    // kind of file, its master password not given) is left where it is and told once: it is
    // not tried again while it stays as it is.
    Outcome mergeCopiesOf(const QString& file, const ResealFor& resealFor = {});

    // The texts of what is told.
    static QString notMergedText(const QString& copy, const QString& file, const QString& why);
    static QString notGivenReason();
    static QString notTrashedText(const QString& copy);

private:
    // A copy as it stands now: its path and when it was last written.
    static QString standing(const QString& copy);
    void tell(const QString& text);

    platform::Desktop& m_desktop;
    std::function<QWidget*()> m_window;
    // The copies told (or merged but not moved away), as they stood then.
    QSet<QString> m_passed;
};
