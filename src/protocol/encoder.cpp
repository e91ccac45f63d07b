/*
 * Builds one outgoing wire command by plain appending.
 */
#include "protocol/encoder.h"

std::string OutputCommand(int channel, std::string_view payload) {
    std::string command = "#";
    // Channel 5 with "F1" gives "#5F1;".
    command.append(std::to_string(channel)).append(payload).append(";");
    return command;
}
