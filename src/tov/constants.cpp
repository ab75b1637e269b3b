/*
 * Fills the app's table of fixed values once, from the site settings and the literal tables below.
 * The constructor does all the work: it builds the fonts, appends one shared query string to the
 * site addresses, copies the API credentials and turns the static arrays into Qt containers.
 * Afterwards States::of picks a state table by country code. Construction leaves uuid and
 * screen.content.top unset, so code that reads them depends on start-up having stored them first.
 */
#include "constants.h"

namespace tov {

namespace {

// Rows are a code, then its display name, ordered by name: Alabama comes before Alaska although AK
// sorts before AL. The District of Columbia is included, which makes 51 rows.
const char* const usStates[][2] = {
    {"AL", "Alabama"},        {"AK", "Alaska"},         {"AZ", "Arizona"},
    {"AR", "Arkansas"},       {"CA", "California"},     {"CO", "Colorado"},
    {"CT", "Connecticut"},    {"DE", "Delaware"},       {"DC", "District Of Columbia"},
    {"FL", "Florida"},        {"GA", "Georgia"},        {"HI", "Hawaii"},
    {"ID", "Idaho"},          {"IL", "Illinois"},       {"IN", "Indiana"},
    {"IA", "Iowa"},           {"KS", "Kansas"},         {"KY", "Kentucky"},
    {"LA", "Louisiana"},      {"ME", "Maine"},          {"MD", "Maryland"},
    {"MA", "Massachusetts"},  {"MI", "Michigan"},       {"MN", "Minnesota"},
    {"MS", "Mississippi"},    {"MO", "Missouri"},       {"MT", "Montana"},
    {"NE", "Nebraska"},       {"NV", "Nevada"},         {"NH", "New Hampshire"},
    {"NJ", "New Jersey"},     {"NM", "New Mexico"},     {"NY", "New York"},
    {"NC", "North Carolina"}, {"ND", "North Dakota"},   {"OH", "Ohio"},
    {"OK", "Oklahoma"},       {"OR", "Oregon"},         {"PA", "Pennsylvania"},
    {"RI", "Rhode Island"},   {"SC", "South Carolina"}, {"SD", "South Dakota"},
    {"TN", "Tennessee"},      {"TX", "Texas"},          {"UT", "Utah"},
    {"VT", "Vermont"},        {"VA", "Virginia"},       {"WA", "Washington"},
    {"WV", "West Virginia"},  {"WI", "Wisconsin"},      {"WY", "Wyoming"},
};

// Same row layout as the US table, with 13 provinces and territories. Names are plain ASCII, as
// the Latin-1 conversion in tableOf reads one character per byte and would garble a UTF-8 accent.
const char* const caStates[][2] = {
    {"AB", "Alberta"},
    {"BC", "British Columbia"},
    {"MB", "Manitoba"},
    {"NB", "New Brunswick"},
    {"NL", "Newfoundland"},
    {"NS", "Nova Scotia"},
    {"NT", "Northwest Territories"},
    {"NU", "Nunavut"},
    {"ON", "Ontario"},
    {"PE", "Prince Edward Island"},
    {"QC", "Quebec"},
    {"SK", "Saskatchewan"},
    {"YT", "Yukon Territory"},
};

// Display names of fictional direct-selling companies, in case-insensitive order.
const char* const builtInCompanyNames[] = {
    "24 Karat Keepsakes",
    "3 Willow Candles",
    "7th Orchard Teas",
    "Amberlyn Essentials",
    "Amberlyn Naturals",
    "Arvessa Gardens",
    "Arvessa Lifestyle",
    "Arvessa Skin Care",
    "Arvessa Studio",
    "Aurel Nutrition",
    "Bellacourt Beauty",
    "Bellacourt Gardens",
    "Bellacourt Spices",
    "Belvina Beauty",
    "Belvina Essentials",
    "Belvina Lifestyle",
    "Brisolo Cookware",
    "Brisolo Minerals",
    "Calvessa Gardens",
    "Cindravo Botanicals",
    "Corvina Cosmetics",
    "Corvina Essentials",
    "Delmaro Candles",
    "Dorrin Aromas",
    "Dorrin Cosmetics",
    "Dorrin Designs",
    "Dorrin Essentials",
    "Dorrin Skin Care",
    "Dorrin Wellness",
    "Dunmere Essentials",
    "Dunmere Harvest",
    "Dunmere Pantry",
    "elmvale Crafts",
    "Elvaro Cosmetics",
    "Elvaro Kitchen",
    "Elvaro Naturals",
    "Elvaro Wellness",
    "Estrava Aromas",
    "Estrava Kitchen",
    "Estrava Nutrition",
    "Everlin Cookware",
    "Everlin Essentials",
    "Everlin Spices",
    "Everlin Wellness",
    "Faywick Aromas",
    "Faywick Crafts",
    "Faywick Teas",
    "Fennick Botanicals",
    "Fennick Living",
    "Florimel Beauty",
    "Florimel Essentials",
    "Florimel Naturals",
    "Florimel Pantry",
    "Galora Home",
    "Galora Nutrition",
    "Galora Pantry",
    "Galora: Travel Series",
    "Glenvaro Designs",
    "Glenvaro Living",
    "Halcyra Home",
    "Halcyra Nutrition",
    "Harrowmere Cosmetics",
    "Harrowmere Minerals",
    "Harrowmere Teas",
    "Hollenby Baskets",
    "Hollenby Home",
    "Hollenby Linens",
    "Hollenby Minerals",
    "Ilvana Nutrition",
    "Isolde Aromas",
    "Ivenmoor Gardens",
    "Ivenmoor Kitchen",
    "Ivenmoor Pantry",
    "ivoria skin",
    "Jovira Baskets",
    "Jovira Gardens",
    "Jovira Kitchen",
    "Jovira Living",
    "Jovira Skin Care",
    "Juniva Jewelry",
    "Juniva Living",
    "Juniva Organics",
    "Kalvera Candles",
    "Kalvera Kitchen",
    "Kalvera Lifestyle",
    "Kalvera Scents",
    "Kalvera Spices",
    "Kestrelle Beauty",
    "Kestrelle Cookware",
    "Kestrelle Pantry",
    "Lorvane Cosmetics",
    "Lorvane Crafts",
    "Lorvane Lifestyle",
    "Lorvane Naturals",
    "Lorvane Studio",
    "Lumora Jewelry",
    "Lumora Kitchen",
    "Lumora: Kids Collection",
    "Marisette Lifestyle",
    "Marisette Linens",
    "Marisette Teas",
    "Marrowdale Farmhouse Table",
    "Mirabeth Naturals",
    "Mirabeth Nutrition",
    "Mirabeth Pantry",
    "Nesterra Aromas",
    "Nesterra Cosmetics",
    "Nesterra Crafts",
    "Nesterra Harvest",
    "Nesterra Kitchen",
    "Nolvany Cookware",
    "Nolvany Linens",
    "Nolvany Naturals",
    "Nolvany Nutrition",
    "oakhollow Baskets",
    "Orb",
    "Orlesca Baskets",
    "Orlesca Candles",
    "Orlesca Designs",
    "Orlesca Kitchen",
    "Orlesca Nutrition",
    "Ottavine Cosmetics",
    "Ottavine Crafts",
    "Ottavine Wellness",
    "Pellinor Aromas",
    "Pellinor Essentials",
    "Pramora Spices",
    "Pramora: Garden Line",
    "Quellan Linens",
    "Quellan Pantry",
    "Quellan Wellness",
    "Quillfeather Paper Goods",
    "Quindell Essentials",
    "Quindell Pantry",
    "Quindell Skin Care",
    "Ravello Gardens",
    "Rosavine Harvest",
    "Rosavine Nutrition",
    "Sableton Candles",
    "Sableton Designs",
    "Sableton Home",
    "Sableton Living",
    "Sableton Organics",
    "Solvanna Botanicals",
    "Solvanna Cookware",
    "Solvanna Designs",
    "Solvanna Gardens",
    "Solvanna Minerals",
    "Solvanna Pantry",
    "Solvanna Spices",
    "Tamsora Baskets",
    "Tamsora Essentials",
    "Tamsora Gardens",
    "Tamsora Skin Care",
    "Trevanna Living",
    "Ulvira Beauty",
    "Ulvira Candles",
    "Ulvira Teas",
    "Umbrina Beauty",
    "Umbrina Home",
    "Umbrina Organics",
    "Umbrina Pantry",
    "Valessi Jewelry",
    "Valessi Naturals",
    "Valessi Skin Care",
    "Valessi Teas",
    "Verdana Baskets",
    "Verdana Candles",
    "Vix",
    "Willowmere Gardens",
    "Willowmere Linens",
    "Willowmere Minerals",
    "Wyncrest Beauty",
    "Wyncrest Botanicals",
    "Wyncrest Spices",
    "Xantha Candles",
    "Xantha Designs",
    "Xantha Essentials",
    "Xantha Kitchen",
    "Xantha Studio",
    "Yarrowby Harvest",
    "Yvelle Linens",
    "Yvelle Skin Care",
    "Zelvano Baskets",
    "Zelvano Crafts",
    "Zelvano Gardens",
    "Zelvano Threads",
    "Zelvano: Home Edition",
    "Zorrina Botanicals",
};

// N is deduced from the array, so a row can be added without updating a count. A repeated code
// would silently replace the earlier name, since insert overwrites an existing key.
template <std::size_t N> QJsonObject tableOf(const char* const (&rows)[N][2]) {
    QJsonObject table;
    for (const auto& row : rows)
        table.insert(QString::fromLatin1(row[0]), QString::fromLatin1(row[1]));
    // QJsonObject keeps its keys sorted, so the row order of the array is lost: iterating the US
    // table gives AK before AL. Code that lists states by name has to sort the values itself.
    return table;
}

// The bold face is the family name plus a suffix, so systemFont(18) gives "DejaVu Sans", "DejaVu
// Sans Bold" and 18.
FontChoice systemFont(int size) {
    const QString family = QString::fromLatin1(systemFontFamily());
    return {family, family + " Bold", size};
}

} // namespace

Constants::Constants(const AppSettings& settings) {
    // Filled by position, in the order Fonts declares its members: smaller is 14, normal is 25 and
    // huge is 50. Reordering the members in the header would reassign the sizes without a compile
    // error.
    fonts = {systemFont(14), systemFont(18), systemFont(25),
             systemFont(30), systemFont(40), systemFont(50)};

    // tovurlargs already has its value here, because default member initializers run before the
    // constructor body. The result is "?ref=TovranaApp&contentonly=1&app=tov", so a further
    // argument must be joined with "&".
    const QString ref = "?ref=TovranaApp&" + tovurlargs;
    // The base address stays without the query, unlike the four below. Paths are joined with a
    // leading slash, so a siteRoot that ends in one would yield a double slash.
    urls.tovbase = settings.siteRoot;
    urls.findarep = settings.siteRoot + "/content/tovrana-locator" + ref;
    urls.tovmarketing = settings.siteBlog + "/" + ref;
    urls.tovfreelisting = settings.siteRoot + "/addlisting" + ref;
    urls.tovtreasure = settings.siteRoot + "/treasure" + ref;

    // Copied once, so these keep the values the settings had at construction.
    api.params.api_user = settings.apiUser;
    api.params.px = settings.apiKey;

    // These lower-case keys are the codes that States::of compares against. A new country needs an
    // entry here, its own table and a branch there, or its lookup gives nothing.
    countries = QJsonObject{{"us", "United States"}, {"ca", "Canada"}};
    states.us = tableOf(usStates);
    states.ca = tableOf(caStates);
    // Appending keeps the array's order, so a new name must be put in its case-insensitive place:
    // "elmvale Crafts" stands between "Dunmere Pantry" and "Elvaro Cosmetics", whereas a
    // case-sensitive sort would move it to the end.
    for (const char* name : builtInCompanyNames)
        companyNames << QString::fromLatin1(name);
}

// The match is exact and case-sensitive: "us" finds the table, while "US" or an empty code gives
// nullopt. The caller gets its own copy, so changing it leaves the shared constants as they were.
std::optional<QJsonObject> Constants::States::of(const QString& countryCode) const {
    if (countryCode == "us") return us;
    if (countryCode == "ca") return ca;
    return std::nullopt;
}

} // namespace tov
