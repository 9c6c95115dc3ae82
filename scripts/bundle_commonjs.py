#!/usr/bin/env python3
"""Makes one browser script of a package's CommonJS modules.

    bundle_commonjs.py ENTRY OUTPUT [--global NAME=VARIABLE]... [--skip ID]...

Every module reachable from ENTRY through require('./...') calls goes in,
each wrapped in a function of (module, exports, require) and run once on
first use. A require of a package name listed with --global gives the
page's global variable of that name; a module listed with --skip (an id
relative to the entry's folder, without ".js") gives an empty object.
"""
import argparse
import json
import os
import re
import sys

REQUIRE = re.compile(r"""\brequire\(\s*(['"])([^'"]+)\1\s*\)""")


def module_id(root, path):
    relative = os.path.relpath(path, root)
    if relative.endswith(".js"):
        relative = relative[:-3]
    return "./" + relative.replace(os.sep, "/")


def resolve(root, requiring_path, name):
    path = os.path.normpath(os.path.join(os.path.dirname(requiring_path), name))
    for candidate in (path, path + ".js", os.path.join(path, "index.js")):
        if os.path.isfile(candidate):
            return candidate
    sys.exit("bundle_commonjs: cannot find %s (required by %s)" % (name, module_id(root, requiring_path)))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("entry")
    parser.add_argument("output")
    parser.add_argument("--global", dest="globals", action="append", default=[])
    parser.add_argument("--skip", action="append", default=[])
    arguments = parser.parse_args()

    entry = os.path.abspath(arguments.entry)
    root = os.path.dirname(entry)
    globals_ = dict(item.split("=", 1) for item in arguments.globals)
    skipped = set(arguments.skip)

    modules = {}  # id -> (source, {required name -> id})
    pending = [entry]
    while pending:
        path = pending.pop()
        identity = module_id(root, path)
        if identity in modules:
            continue
        with open(path, encoding="utf-8") as handle:
            source = handle.read()
        names = {}
        for match in REQUIRE.finditer(source):
            name = match.group(2)
            if name in globals_:
                names[name] = "global:" + globals_[name]
            elif name.startswith("."):
                target = resolve(root, path, name)
                target_id = module_id(root, target)
                names[name] = target_id
                if target_id not in skipped:
                    pending.append(target)
            else:
                sys.exit("bundle_commonjs: %s requires the package %s; name its global" % (identity, name))
        modules[identity] = (source, names)

    out = ["(function () {", "var definitions = {};"]
    for identity in sorted(modules):
        source, names = modules[identity]
        out.append("definitions[%s] = {names: %s, run: function (module, exports, require) {"
                   % (json.dumps(identity), json.dumps(names, sort_keys=True)))
        out.append(source)
        out.append("}};")
    out.append("""var skipped = %s;
var cache = {};
function load(identity) {
  if (skipped.indexOf(identity) >= 0) return {};
  if (cache[identity]) return cache[identity].exports;
  var definition = definitions[identity];
  var module = {exports: {}};
  cache[identity] = module;
  definition.run.call(module.exports, module, module.exports, function (name) {
    var target = definition.names[name];
    if (target === undefined) throw new Error('Unknown module ' + name);
    if (target.indexOf('global:') === 0) return window[target.slice(7)];
    return load(target);
  });
  return module.exports;
}
load(%s);
})();""" % (json.dumps(sorted(skipped)), json.dumps(module_id(root, entry))))
    os.makedirs(os.path.dirname(os.path.abspath(arguments.output)), exist_ok=True)
    with open(arguments.output, "w", encoding="utf-8") as handle:
        handle.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
