/*
 * Gives access to the one shared description of TCP server ports.
 */
#pragma once
#include "ports/port_kind.h"

const TPortKind& TcpServerPortKind();
