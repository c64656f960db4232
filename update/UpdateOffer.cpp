#include "update/UpdateOffer.h"

#include "framework/Exceptions.h"

namespace update {
namespace {

OfferPresenter& presenter() {
    static OfferPresenter s_presenter;
    return s_presenter;
}

} // namespace

void presentOffer(const UpdateOffer& offer) {
    // FIXME: the update window comes with issue 15; until then no offer can be shown, and the
    // reader passes over the item as it does when the window cannot be had.
    if (!presenter())
        throw framework::NilObjectException(
            QStringLiteral("Offering version %1: there is no update window").arg(offer.version));
    presenter()(offer);
}

void setOfferPresenter(OfferPresenter newPresenter) {
    presenter() = std::move(newPresenter);
}

} // namespace update
