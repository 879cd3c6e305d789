// The score-table scene's files: the table's definition (plain and with a
// filter on the score), the scores in two orders and the ranks the rank
// column offers, as XML trees for the node library.
#include <algorithm>
#include <string>
#include <vector>

#include "DemoPictures.h"

namespace {

struct Score {
    const char* name;
    int score;
    const char* rank;
};

const Score kScores[] = {{"Aiko", 92, "gold"},  {"Bram", 47, "bronze"}, {"Chen", 75, "silver"},
                         {"Dana", 88, "gold"},  {"Emil", 33, "none"},   {"Fumi", 61, "silver"},
                         {"Gus", 54, "bronze"}, {"Hana", 97, "gold"},   {"Ivo", 20, "none"},
                         {"Juno", 70, "silver"}};

std::string definition(const std::string& filter) {
    return "<QVGridDefine><Option>"
           "<View><DefaultBackColor>250.246.232</DefaultBackColor>"
           "<DefaultTextColor>40.30.20</DefaultTextColor>"
           "<HeaderBackColor>70.50.110</HeaderBackColor>"
           "<HeaderTextColor>255.255.255</HeaderTextColor>"
           "<GridColorLight>180.170.200</GridColorLight></View>"
           "<Notify><Click/></Notify>"
           "<Select><Mode>FullRow</Mode><BackColor>120.90.180</BackColor>"
           "<TextColor>255.255.255</TextColor></Select>"
           "<Edit>DoubleClick<ColumnEditSet>Rank<EditType>ComboBox</EditType>"
           "<Data>$gdRanks</Data><DataPath>Ranks/Rank</DataPath></ColumnEditSet>"
           "<DefaultCtrl>Edit</DefaultCtrl></Edit>" +
           filter +
           "</Option><Define>"
           "<Column><Name>Player</Name><Width>110</Width></Column>"
           "<Column><Name>Score</Name><Width>60</Width></Column>"
           "<Column><Name>Rank</Name><Width>90</Width><Fixed/></Column>"
           "</Define></QVGridDefine>";
}

std::string scores(std::vector<Score> rows, bool byName) {
    std::sort(rows.begin(), rows.end(), [byName](const Score& a, const Score& b) {
        return byName ? std::string(a.name) < b.name : a.score > b.score;
    });
    std::string xml = "<Scores>";
    for (const Score& s : rows)
        xml += std::string("<Line><Col><Text>") + s.name + "</Text></Col><Col><Text>" +
               std::to_string(s.score) + "</Text></Col><Col><Text>" + s.rank +
               "</Text></Col></Line>";
    return xml + "</Scores>";
}

const demo::Scene scene("grid", [](const std::string& folder) {
    const std::vector<Score> rows(std::begin(kScores), std::end(kScores));
    return demo::writeText(folder + "/grid_table.xml", definition("")) &&
           demo::writeText(folder + "/grid_table_top.xml",
                           definition("<Filter><Column>1</Column>"
                                      "<CondType>Greater<Data>60</Data></CondType></Filter>")) &&
           demo::writeText(folder + "/grid_by_score.xml", scores(rows, false)) &&
           demo::writeText(folder + "/grid_by_name.xml", scores(rows, true)) &&
           demo::writeText(folder + "/grid_ranks.xml",
                           "<Ranks><Rank>gold</Rank><Rank>silver</Rank><Rank>bronze</Rank>"
                           "<Rank>none</Rank></Ranks>");
});

}  // namespace
