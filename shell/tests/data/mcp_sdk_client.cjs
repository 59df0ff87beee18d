// The official TypeScript MCP SDK as an assistant: it starts the bridge given on the command
// line and checks what a real client sees. Prints "ok" when every check holds.
const assert = require("node:assert/strict");
const { Client } = require("@modelcontextprotocol/sdk/client/index.js");
const { StdioClientTransport } = require("@modelcontextprotocol/sdk/client/stdio.js");

const [program, mode, scenario] = process.argv.slice(2);

async function main() {
    const transport = new StdioClientTransport({ command: program, args: [mode], env: process.env,
                                                 stderr: "pipe" });
    let stderr = "";
    const client = new Client({ name: "SDK Client", version: "1.0.0" });
    await client.connect(transport);
    transport.stderr?.on("data", (chunk) => { stderr += chunk; });

    assert.deepEqual(client.getServerCapabilities(), { tools: {} });
    const info = client.getServerVersion();
    assert.equal(info.name, "corvale-vantor");
    assert.equal(info.title, "Lumora");
    assert.equal(info.version, "1.2.1");
    assert.ok(client.getInstructions().length > 0);

    const { tools } = await client.listTools();
    if (scenario === "relay") {
        assert.deepEqual(tools.map((t) => [t.name, t.annotations.readOnlyHint]),
                         [["look", true], ["change", false], ["export", false]]);
        const look = await client.callTool({ name: "look", arguments: { a: [1, 2] } });
        assert.deepEqual(look.content, [{ type: "text", text: "looked" }]);
        assert.deepEqual(look.structuredContent, { client: "SDK Client", args: { a: [1, 2] } });
        assert.ok(!look.isError);
        const exported = await client.callTool({ name: "export", arguments: {} });
        assert.deepEqual(exported.content, [{ type: "text", text: "exported" },
                                            { type: "image", data: "iVBORw0KGgo=", mimeType: "image/png" }]);
        const change = await client.callTool({ name: "change", arguments: {} });
        assert.equal(change.isError, true);
        assert.equal(change.content[0].text, "The user did not allow this.");
        // A name the table does not hold never leaves the bridge.
        const unknown = await client.callTool({ name: "nothing", arguments: {} });
        assert.equal(unknown.isError, true);
    } else if (scenario === "nobody") {
        const look = await client.callTool({ name: "look", arguments: {} });
        assert.equal(look.isError, true);
        assert.ok(look.content[0].text.startsWith("Lumora is not listening."), look.content[0].text);
    } else {
        throw new Error(`unknown scenario ${scenario}`);
    }
    await client.close();
    assert.equal(stderr, "");
    console.log("ok");
}

main().catch((error) => {
    console.error(error);
    process.exit(1);
});
