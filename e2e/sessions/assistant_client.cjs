// An assistant on the official TypeScript MCP SDK, driven a line at a time by the session that
// starts it: it starts `PROGRAM --mcp` as its MCP server and answers each request line on its
// standard input with one line on its standard output, in the order the answers come:
//
//   {"id": 1, "op": "list"}                               -> {"id": 1, "tools": [...]}
//   {"id": 2, "op": "call", "name": N, "arguments": {...}} -> {"id": 2, "result": {...}}
//   {"id": 3, "op": "close"}                              -> {"id": 3, "stderr": "..."}, then ends
//
// A request that fails gives {"id": n, "error": text}. The end of its standard input closes the
// server and ends the client. The first line it writes is
// {"ready": {"server": ..., "capabilities": ..., "instructions": ...}} once the handshake is done.
// Usage: assistant_client.cjs PROGRAM CLIENT_NAME CLIENT_TITLE
const readline = require("node:readline");
const { Client } = require("@modelcontextprotocol/sdk/client/index.js");
const { StdioClientTransport } = require("@modelcontextprotocol/sdk/client/stdio.js");

const [program, name, title] = process.argv.slice(2);
// A call waits for a person in the program's window and may export a film meanwhile.
const CALL_TIMEOUT_MS = 170000;

function say(message) {
    process.stdout.write(JSON.stringify(message) + "\n");
}

async function main() {
    const transport = new StdioClientTransport({ command: program, args: ["--mcp"],
                                                 env: process.env, stderr: "pipe" });
    let stderr = "";
    const client = new Client({ name, title, version: "1.0.0" });
    await client.connect(transport);
    transport.stderr?.on("data", (chunk) => { stderr += chunk; });
    say({ ready: { server: client.getServerVersion(), capabilities: client.getServerCapabilities(),
                   instructions: client.getInstructions() } });

    const answer = async (request) => {
        switch (request.op) {
        case "list":
            return { tools: (await client.listTools()).tools };
        case "call":
            return { result: await client.callTool({ name: request.name,
                                                     arguments: request.arguments },
                                                   undefined, { timeout: CALL_TIMEOUT_MS }) };
        case "close":
            await client.close();
            return { stderr };
        default:
            throw new Error(`unknown op ${request.op}`);
        }
    };
    const lines = readline.createInterface({ input: process.stdin });
    for await (const line of lines) {
        const request = JSON.parse(line);
        answer(request).then(
            (reply) => {
                say({ id: request.id, ...reply });
                if (request.op === "close") process.exit(0);
            },
            (error) => say({ id: request.id, error: String(error?.message ?? error) }));
    }
    // The session that drives this client has ended (a failed step among them): the client and
    // its server end with it.
    await client.close();
    process.exit(0);
}

main().catch((error) => {
    say({ error: String(error?.message ?? error) });
    process.exit(1);
});
