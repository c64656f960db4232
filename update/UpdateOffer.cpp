#include "update/UpdateOffer.h"

#include "update/UpdateWindow.h"

namespace update {
namespace {

OfferPresenter& presenter() {
    static OfferPresenter s_presenter;
    return s_presenter;
}

} // namespace

void presentOffer(const UpdateOffer& offer) {
    if (presenter()) {
        presenter()(offer);
        return;
    }
    UpdateWindow::instance().Init(offer.version, offer.releaseNotesAddress, offer.downloadAddress,
                                  offer.downloadLength, offer.downloadCheckSum,
                                  offer.applicationName);
}

void setOfferPresenter(OfferPresenter newPresenter) {
    presenter() = std::move(newPresenter);
}

} // namespace update
