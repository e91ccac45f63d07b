#pragma once
// The program's button pictures, drawn with QPainter so that they scale without image files.
#include <QPixmap>

enum class TIconId {
    New,
    Open,
    SaveAs,
    Save,
    Extras,
    Connect,
    Disconnect,
    ClearValues,
    FullWindow,
    FullScreen,
    LeaveFullWindow,
    LeaveFullScreen,
    Close,
    Delete,
    CatAnalogDigital,
    CatCharts,
    CatText,
    CatSwitching,
    CatOptical,
    CatExtended,
    ChannelList,
    Background,
    ClearScreen,
    ConnectionTest,
    SendArrow,
    Font,
    FileChoose,
};

// A square picture of the given size in pixels with a transparent background.
QPixmap AppIcon(TIconId id, int size);
