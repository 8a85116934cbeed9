#include "AbStateClipboard.h"

AbStateClipboard& AbStateClipboard::getInstance()
{
    static AbStateClipboard clipboard;
    return clipboard;
}
