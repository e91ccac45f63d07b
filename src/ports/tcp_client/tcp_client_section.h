#pragma once
class TFLRegistry;
class TFLSet;

// Declares the kind's file section and hands the port class its set.
TFLSet* RegisterTcpClientSection(TFLRegistry& registry);
