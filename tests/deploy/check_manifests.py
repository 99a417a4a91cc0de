#!/usr/bin/env python3
"""Checks the orchestrator's manifests under deploy/ and the image's Dockerfile.

Every YAML file must parse. Each world's StatefulSet must probe /healthz (liveness)
and /readyz (readiness) on the port its container serves the metrics on, expose the
game port that a Service of the same world forwards, take the database URL from a
Secret and mount the configuration from a ConfigMap that exists, and give SIGTERM's
save more time than the default grace period. Exits non-zero naming each fault.
"""
import pathlib
import sys

import yaml

DEFAULT_GRACE = 30  # Kubernetes' own default, too short for a full save


def containers(workload):
    return workload["spec"]["template"]["spec"]["containers"]


def port_numbers(container):
    return {p.get("name"): p["containerPort"] for p in container.get("ports", [])}


def check_probe(container, kind, path, faults, where):
    probe = container.get(kind)
    if not probe or "httpGet" not in probe:
        faults.append(f"{where}: no {kind} with httpGet")
        return
    get = probe["httpGet"]
    if get.get("path") != path:
        faults.append(f"{where}: {kind} reads {get.get('path')}, not {path}")
    ports = port_numbers(container)
    port = get.get("port")
    if port not in ports and port not in ports.values():
        faults.append(f"{where}: {kind} port {port} is not a port of the container")


def secret_refs(container):
    refs = []
    for env in container.get("env", []):
        ref = env.get("valueFrom", {}).get("secretKeyRef")
        if ref:
            refs.append((env["name"], ref["name"]))
    return refs


def check_statefulset(doc, documents, faults, where):
    spec = doc["spec"]["template"]["spec"]
    if spec.get("terminationGracePeriodSeconds", DEFAULT_GRACE) <= DEFAULT_GRACE:
        faults.append(f"{where}: terminationGracePeriodSeconds must exceed a full save")
    volumes = {v["name"]: v for v in spec.get("volumes", [])}
    for claim in doc["spec"].get("volumeClaimTemplates", []):
        volumes[claim["metadata"]["name"]] = {"claim": claim}
    config_maps = {d["metadata"]["name"] for d in documents if d.get("kind") == "ConfigMap"}
    secrets = {d["metadata"]["name"] for d in documents if d.get("kind") == "Secret"}
    for container in containers(doc):
        at = f"{where} container {container['name']}"
        check_probe(container, "livenessProbe", "/healthz", faults, at)
        check_probe(container, "readinessProbe", "/readyz", faults, at)
        if "game" not in port_numbers(container):
            faults.append(f"{at}: no port named game")
        refs = secret_refs(container)
        if not any(name == "DATABASE_URL" for name, _ in refs):
            faults.append(f"{at}: DATABASE_URL does not come from a Secret")
        for _, secret in refs:
            if secret not in secrets:
                faults.append(f"{at}: refers to Secret {secret}, which no file declares")
        args = container.get("args", [])
        if "--world" not in args or "$(DATABASE_URL)" not in args:
            faults.append(f"{at}: args must name --world and pass $(DATABASE_URL)")
        mounted_config = False
        for mount in container.get("volumeMounts", []):
            volume = volumes.get(mount["name"])
            if volume is None:
                faults.append(f"{at}: mounts {mount['name']}, which is no volume")
            elif "configMap" in volume:
                mounted_config = True
                if volume["configMap"]["name"] not in config_maps:
                    faults.append(f"{at}: ConfigMap {volume['configMap']['name']} is missing")
        if not mounted_config:
            faults.append(f"{at}: the configuration is not mounted from a ConfigMap")


def check_services(documents, faults):
    sets = [d for d in documents if d.get("kind") == "StatefulSet"]
    services = [d for d in documents if d.get("kind") == "Service"]
    for workload in sets:
        labels = workload["spec"]["template"]["metadata"]["labels"]
        served = [
            s for s in services
            if s["spec"].get("selector")
            and all(labels.get(k) == v for k, v in s["spec"]["selector"].items())
        ]
        if not any(p.get("targetPort") in ("game", 7777) for s in served
                   for p in s["spec"].get("ports", [])):
            faults.append(f"StatefulSet {workload['metadata']['name']}: no Service forwards "
                          "its game port")
    worlds = [a[a.index("--world") + 1] for w in sets for c in containers(w)
              for a in [c.get("args", [])] if "--world" in a]
    if len(worlds) != len(set(worlds)):
        faults.append(f"two StatefulSets run one world: {sorted(worlds)}")


def check_dockerfile(root, faults):
    text = (root / "Dockerfile").read_text()
    for needed in ("bookworm", "scripts/install-deps", "USER ", 'VOLUME ["/data"]',
                   "--data-dir", "EXPOSE 7777", "9100", "--server"):
        if needed not in text:
            faults.append(f"Dockerfile: lacks {needed!r}")


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".")
    faults = []
    documents = []
    files = sorted((root / "deploy").rglob("*.y*ml"))
    if not files:
        faults.append("no YAML files under deploy/")
    for path in files:
        try:
            loaded = [d for d in yaml.safe_load_all(path.read_text()) if d]
        except yaml.YAMLError as error:
            faults.append(f"{path}: {error}")
            continue
        for doc in loaded:
            if "kind" not in doc or "metadata" not in doc:
                faults.append(f"{path}: a document without kind or metadata")
            doc["_file"] = str(path.relative_to(root))
        documents += loaded
    for doc in documents:
        if doc.get("kind") == "StatefulSet":
            check_statefulset(doc, documents, faults,
                              f"{doc['_file']} StatefulSet {doc['metadata']['name']}")
    check_services(documents, faults)
    check_dockerfile(root, faults)
    for fault in faults:
        print(fault, file=sys.stderr)
    print(f"{len(files)} file(s), {len(documents)} document(s), {len(faults)} fault(s)")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
