#include "update/UpdateOffer.h"

#include "framework/Replaceable.h"
#include "update/UpdateWindow.h"
#include "update/UpdateWindowTexts.h"

namespace update {
namespace {

// The version is the one value of the feed that the window puts into a sentence; the others
// are addresses and checks that it uses, and the application name is the program's own.
void showInUpdateWindow(const UpdateOffer& offer) {
    UpdateWindow::instance().Init(
        UpdateWindowTexts::feedValue(offer.version), offer.releaseNotesAddress,
        offer.downloadAddress, offer.downloadLength, offer.downloadCheckSum, offer.applicationName);
}

framework::Replaceable<void(const UpdateOffer&)>& presenter() {
    static framework::Replaceable<void(const UpdateOffer&)> s_presenter(&showInUpdateWindow);
    return s_presenter;
}

} // namespace

void presentOffer(const UpdateOffer& offer) {
    presenter()(offer);
}

void setOfferPresenter(OfferPresenter newPresenter) {
    presenter().replace(std::move(newPresenter));
}

} // namespace update
