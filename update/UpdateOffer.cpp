#include "update/UpdateOffer.h"

#include "framework/Replaceable.h"
#include "update/UpdateWindow.h"

namespace update {
namespace {

void showInUpdateWindow(const UpdateOffer& offer) {
    UpdateWindow::instance().Init(offer.version, offer.releaseNotesAddress, offer.downloadAddress,
                                  offer.downloadLength, offer.downloadCheckSum,
                                  offer.applicationName);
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
