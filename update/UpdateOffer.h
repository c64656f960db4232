#pragma once

#include <QString>

#include <functional>

namespace update {

// One newer version, as the feed reader offers it in the update window.
struct UpdateOffer {
    QString version;
    QString releaseNotesAddress;
    QString downloadAddress;
    // Bytes; 0 when the feed gives no usable length.
    int downloadLength = 0;
    QString downloadCheckSum;
    QString applicationName;
};

using OfferPresenter = std::function<void(const UpdateOffer& offer)>;

// Fills and shows the update window with offer and returns at once: the window does not block.
// The version shows as UpdateWindowTexts::feedValue makes it; the stored one stays as it was.
// Throws NilObjectException when the offer cannot be shown (no application object).
void presentOffer(const UpdateOffer& offer);

// Tests install a recorder in place of the update window; an empty presenter restores it.
void setOfferPresenter(OfferPresenter presenter);

} // namespace update
