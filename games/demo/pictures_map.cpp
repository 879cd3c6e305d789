// The map scene's files: a tile sheet, the walker's sprite sheet, and the
// map and its resources as XML trees for the node library.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "DemoPictures.h"

namespace {

using demo::Rgb;

constexpr int kTile = 32;

// Rows of the map: 1 a stone wall, 0 grass, 3 a path, 2 the flag.
const char* const kRows[] = {
    "1111111111", "1000030001", "1011030101", "1001033121",
    "1001000101", "1001110001", "1000000001", "1111111111",
};

Rgb grass(int x, int y) {
    return demo::speckle(x, y) % 11 == 0 ? Rgb{70, 150, 60} : Rgb{90, 170, 70};
}

// Four tiles across: grass, stone, flag on grass, path.
Rgb tiles(int x, int y) {
    const int tx = x % kTile, ty = y % kTile;
    switch (x / kTile) {
        case 1: {
            const bool joint = ty % 16 == 0 || (tx + (ty / 16) * 16) % 32 == 0;
            return joint ? Rgb{90, 90, 95} : Rgb{150, 150, 160};
        }
        case 2:
            if (tx >= 9 && tx <= 11 && ty >= 4 && ty <= 28) return {110, 80, 40};
            if (tx > 11 && tx < 26 && ty >= 4 && ty < 4 + (26 - tx) / 2 + 5) return {220, 40, 40};
            return grass(x, y);
        case 3:
            return {200, 180, 130};
        default:
            return grass(x, y);
    }
}

// The walker: 2 steps across, one row per direction (down, left, right, up),
// on the key colour.
Rgb walker(int x, int y) {
    const Rgb key{255, 0, 255};
    const int frame = x / kTile, dir = y / kTile;
    const int cx = x % kTile, cy = y % kTile;
    const double head = std::hypot(cx - 16, cy - 9);
    if (head < 7) {
        const int eyeX = dir == 1 ? 12 : dir == 2 ? 20 : 16;
        if (dir != 3 && std::abs(cx - eyeX) < 2 && cy >= 7 && cy <= 9 && cx != 16) return {20, 20, 20};
        return dir == 3 ? Rgb{90, 60, 30} : Rgb{250, 210, 170};
    }
    if (cy >= 16 && cy < 25 && std::abs(cx - 16) < 6) return {60, 110, 200};
    const int stride = frame == 0 ? 3 : -3;
    if (cy >= 25 && cy < 31 && (std::abs(cx - 13 - stride) < 2 || std::abs(cx - 19 + stride) < 2))
        return {40, 40, 60};
    return key;
}

// The keeper, who stands still: row 0 at rest, row 1 waving, four steps
// each so that a wave lasts long enough to be seen; a green robe on the key
// colour.
Rgb keeper(int x, int y) {
    const Rgb key{255, 0, 255};
    const int frame = x / kTile, waving = y / kTile;
    const int cx = x % kTile, cy = y % kTile;
    if (std::hypot(cx - 16, cy - 8) < 6) return {240, 200, 160};
    if (cy >= 14 && cy < 31 && std::abs(cx - 16) < 4 + (cy - 14) / 3) return {40, 120, 60};
    // A raised arm, high and low in turn.
    const int armTop = frame % 2 == 0 ? 4 : 8;
    if (waving && cx >= 24 && cx < 27 && cy >= armTop && cy < 16) return {240, 200, 160};
    return key;
}

std::string resources() {
    return "<Res><Map>walk<CX>32</CX><CY>32</CY><BmpId>map_tiles.bmp</BmpId></Map>"
           "<Player>walker<PosX>1</PosX><PosY>1</PosY><CX>32</CX><CY>32</CY>"
           "<BmpId>map_walker.bmp</BmpId></Player>"
           "<Player>keeper<PosX>1</PosX><PosY>3</PosY><CX>32</CX><CY>32</CY><Type>1</Type>"
           "<BmpId>map_keeper.bmp</BmpId><Option><Fixed/></Option></Player></Res>";
}

std::string map() {
    // SelCell lets the map be painted with the palette's tiles.
    std::string xml = "<Map><ResId>walk</ResId><Option><SelCell/></Option>";
    for (const char* row : kRows) {
        xml += "<Line>";
        for (const char* c = row; *c; ++c)
            xml += std::string("<Cell><Index>") + *c + "</Index><Wall>" + (*c == '1' ? "1" : "0") +
                   "</Wall></Cell>";
        xml += "</Line>";
    }
    // Enter in front of the keeper makes him wave and tell the way; the flag's
    // cell is a step trigger.
    return xml +
           "<Chara><Player>walker</Player><Player>keeper</Player></Chara>"
           "<EventList><StepTrigger><PosX>8</PosX><PosY>3</PosY><CX>0</CX><CY>0</CY>"
           "<UserData>flag</UserData></StepTrigger>"
           "<KeyTrigger><Key>0x0D</Key><Action>0</Action><Target>1<Type>1"
           "<TargetAction>1</TargetAction><UserData>The keeper:[BR]the flag waits[BR]east of the"
           "[BR]sand.</UserData></Type></Target></KeyTrigger></EventList></Map>";
}

bool writeScene(const std::string& folder) {
    return demo::writeBmp(folder + "/map_tiles.bmp", 4 * kTile, kTile, tiles) &&
           demo::writeBmp(folder + "/map_walker.bmp", 2 * kTile, 4 * kTile, walker) &&
           demo::writeBmp(folder + "/map_keeper.bmp", 4 * kTile, 2 * kTile, keeper) &&
           demo::writeText(folder + "/map_res.xml", resources()) &&
           demo::writeText(folder + "/map_walk.xml", map());
}

const demo::Scene scene("map", writeScene);

}  // namespace
