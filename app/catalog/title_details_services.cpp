/*
 * Keeps one process-wide set of page hooks in a function-local static, which stays empty until the
 * setter replaces it whole.
 */
#include "app/catalog/title_details_services.h"

namespace navro {

namespace {

TitleDetailsServices &holder()
{
    static TitleDetailsServices services;
    return services;
}

} // namespace

void setTitleDetailsServices(TitleDetailsServices services)
{
    holder() = std::move(services);
}

const TitleDetailsServices &titleDetailsServices()
{
    return holder();
}

} // namespace navro
