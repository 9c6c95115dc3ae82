// Export: completes a parsed engine's reference data, prepares the writer
// state and hands the token tree to the writer of the format.
//
// An export changes the parse it writes: definition blocks become records
// and are emptied, header labels and terms are tagged, and the writers
// retype the markers they consume, trim the edges of code spans and hide
// task boxes. So a parse is exported once. A second export of the same
// parse (by engine_export or engine_prepare_export, in any format) is
// refused: it writes nothing, reports nothing and returns false; parse
// again (engine_parse) to export again.
#pragma once

#include "md_engine.h"
#include "scratch_pad.h"

// Appends the export to `out` in the format (an output_format_code of
// engine.h). False when nothing was exported: no engine, no source, a parse
// already exported, or no memory for the writer state. A format without a
// writer here exports nothing and still counts as the parse's export.
bool engine_export(DString *out, md_engine *e, int16_t format);

// engine_export, the raw content ("{=format}" blocks and spans) taken as
// for `raw_format`: the page of an EPUB book is written as an HTML body and
// takes the content marked for the EPUB.
bool engine_export_with_raw_format(DString *out, md_engine *e, int16_t format, int16_t raw_format);

// engine_export with the caller's settings of the office writers: the
// OpenDocument content shows each picture at its size, as the picture reader
// of `settings` measures the files, found in `resource_folder` (the
// document's folder) or a granted folder. Without settings it sizes only
// what the document gives.
struct docx_settings;
bool engine_export_with_pictures(DString *out, md_engine *e, int16_t format, const docx_settings *settings,
                                 const char *resource_folder);

// What engine_export does around its writer, for a writer that its caller
// runs itself (the DOCX writer): the document's records completed and a new
// writer state for the format; afterwards the assets and the label seed
// handed back to the engine and the state freed. None when the parse was
// exported already (or nothing can be exported).
scratch_pad *engine_prepare_export(md_engine *e, int16_t format);
void engine_finish_export(md_engine *e, scratch_pad *pad);

// Whether this build has a writer for the format.
bool engine_export_supported(int16_t format);

// Applies the document's metadata settings (header levels, languages, LaTeX
// mode, bibliography) to the pad.
void process_metadata_settings(md_engine *e, scratch_pad *pad);
