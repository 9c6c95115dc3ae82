// Export: completes a parsed engine's reference data, prepares the writer
// state and hands the token tree to the writer of the format.
#pragma once

#include "md_engine.h"
#include "scratch_pad.h"

void engine_export(DString *out, md_engine *e, int16_t format);

// What engine_export does around its writer, for a writer that its caller
// runs itself (the DOCX writer): the document's records completed and a new
// writer state for the format; afterwards the assets and the label seed
// handed back to the engine and the state freed.
scratch_pad *engine_prepare_export(md_engine *e, int16_t format);
void engine_finish_export(md_engine *e, scratch_pad *pad);

// Whether this build has a writer for the format.
bool engine_export_supported(int16_t format);

// Applies the document's metadata settings (header levels, languages, LaTeX
// mode, bibliography) to the pad.
void process_metadata_settings(md_engine *e, scratch_pad *pad);
